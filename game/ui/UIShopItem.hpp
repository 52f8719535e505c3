#pragma once
// One skin of the shop: the catalogue record (owned flag, icons, model, unlock kind, icon placement,
// buy weight, extra data) and the run-time state of the copy a slot shows (its slot, the videos watched
// for it, whether its level was reached while it was locked). The catalogue's own records are never
// changed at run time: the shop works on copies made when a category loads.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"
#include "game/ui/ISkin.hpp"

class UIShopSlot;

class UIShopItem : public HC::Core::ISkin {
public:
    // The skin's identity (the catalogue record's name).
    std::string name;

    bool unlocked = false;
    bool selectedByDefault = false;
    std::shared_ptr<engine::ui::Sprite> unlockedIcon;
    std::shared_ptr<engine::ui::Sprite> lockedIcon;
    SkinPrefab skinPrefab;
    bool onlyForVideo = false;
    int requiredWatchedVideos = 0;
    bool onlyForPassedLevel = false;
    int requiredLevelToPass = 0;
    engine::Vector3 iconRotation;
    float iconScale = 1;
    float previewScale = 1;
    // Buy priority: among the candidates of a random buy the smallest weight wins.
    float weight = 0;
    std::vector<std::any> additionalData;

    // Run time.
    engine::Ref<UIShopSlot> usedSlot;
    int videosWatched = 0;
    bool switchedFromLevelToVideo = false;

    // Unlock kinds, as the flags make them.
    bool IsVideoItem() const { return onlyForVideo; }
    bool IsLevelItem() const { return onlyForPassedLevel; }
    bool IsCoinItem() const { return !onlyForVideo && !onlyForPassedLevel; }

    // Where previews are built: far from the race, where nothing else is drawn.
    static constexpr float kPreviewPosition = 10000;

    void UnlockSkin(bool unlock) override;
    std::string GetName() const override { return name; }
    std::shared_ptr<engine::ui::Sprite> GetIcon() const override { return unlockedIcon; }
    engine::GameObject* InstantiatePreview(const std::string& type) override;
    SkinPrefab GetPreview() const override { return skinPrefab; }
    SkinPrefab GetPrefab() const override { return skinPrefab; }
    // Index -1: the index of the item's category in the live shop; otherwise the entry, or nothing
    // outside the list.
    std::any AdditionalData(int dataIndex) const override;
};
