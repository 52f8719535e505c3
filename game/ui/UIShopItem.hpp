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

class UIShopItem : public HC::Core::ISkin {
public:
    // What shows the item on screen (its slot), told when the item unlocks.
    class Display {
    public:
        virtual ~Display() = default;
        virtual void VizualizeUnlock() = 0;
    };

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
    // The slot that shows this copy (a Display); empty for the catalogue's own records.
    engine::Ref<engine::Object> usedSlot;
    int videosWatched = 0;
    bool switchedFromLevelToVideo = false;
    // The index of the copy's category in the shop; -1 for the catalogue's own records.
    int categoryIndex = -1;

    // Unlock kinds, as the flags make them.
    bool IsVideoItem() const { return onlyForVideo; }
    bool IsLevelItem() const { return onlyForPassedLevel; }
    bool IsCoinItem() const { return !onlyForVideo && !onlyForPassedLevel; }

    // Where previews are built: far from the race, where nothing else is drawn.
    static constexpr float kPreviewPosition = 10000;
    // The preview's pose: the holder's turn (before its endless sway) and the model's under it.
    static constexpr engine::Vector3 kPreviewHolderEuler{-20, 0, -20};
    static constexpr engine::Vector3 kPreviewModelEuler{0, 0, 20};

    void UnlockSkin(bool unlock) override;
    std::string GetName() const override { return name; }
    std::shared_ptr<engine::ui::Sprite> GetIcon() const override { return unlockedIcon; }
    engine::GameObject* InstantiatePreview(const std::string& type) override;
    SkinPrefab GetPreview() const override { return skinPrefab; }
    SkinPrefab GetPrefab() const override { return skinPrefab; }
    // Index -1: the index of the item's category in the shop; otherwise the entry, or nothing outside
    // the list.
    std::any AdditionalData(int dataIndex) const override;
};
