#pragma once
// The chest room: nine chests, three keys of the room's own, one chest per key. A chest holds coins or,
// once per visit, the room's best prize: a locked skin of the tools collection, unlocked and worn at
// once. Out of keys, the player may watch a video for three more keys, twice; the chance of the best
// prize grows with each set (11 in 100, then 51 in 100, then certain).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventData.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ISkin.hpp"
#include "game/ui/UIScreen.hpp"

class UIChestRoom;
class UIPerfectButton;

class UIChest : public engine::Behaviour, public engine::ui::IPointerDownHandler {
public:
    struct ChestTreasure {
        std::string treasureName;
        std::shared_ptr<engine::ui::Sprite> icon;
        int count = 0;
    };

    // What the chest's layout builds; the chest takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ParticleSystem> openEffect;
        engine::Ref<engine::Transform> chestPivot;
        engine::Ref<engine::Animator> chestAnimation;
        engine::Ref<engine::ui::Image> hightlight;
        engine::Ref<engine::ui::CanvasGroup> itemUI;
        engine::Ref<engine::ui::Image> goldIcon;
        engine::Ref<engine::ui::Text> goldText;
        // The chest's lid, tipped open when the chest opens (our chests have no animator of their own).
        engine::Ref<engine::Transform> lid;
    };
    struct Options {
        // The easing of the turn the chest makes as it shows.
        engine::AnimationCurve spinCurve;
    };
    void Bind(Widgets widgets, Options options) {
        widgets_ = std::move(widgets);
        options_ = std::move(options);
    }
    const Widgets& widgets() const { return widgets_; }

    // Opened in this visit.
    bool isDone() const { return isDone_; }
    // The prize it holds, given by its room.
    const ChestTreasure& chestTreasure() const { return chestTreasure_; }

    void ShowChest(float delay);
    void ResetChest();
    void FillTreasure(std::shared_ptr<engine::ui::Sprite> itemIcon, float count);
    void OpenChest();
    void HideChest();
    void OnPointerDown(engine::ui::PointerEventData& e) override;

private:
    // The room fills its chests and opens them through them.
    friend class UIChestRoom;

    Widgets widgets_;
    Options options_;
    ChestTreasure chestTreasure_;
    engine::Ref<UIChestRoom> chestRoom_;
    bool isDone_ = false;
};

class UIChestRoom : public UIScreen {
public:
    using ChestTreasure = UIChest::ChestTreasure;
    static constexpr int kChests = 9;
    static constexpr int kKeysPerSet = 3;
    static constexpr const char* kPlacement = "chest_room";

    // What the layout builds; the room takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::CanvasGroup> chestRoomGroup;
        engine::Ref<engine::ui::CanvasGroup> choseChestGroup;
        engine::Ref<engine::ui::Text> noThanksText;
        engine::Ref<engine::ui::RectTransform> chestsGrid;
        std::vector<engine::Ref<engine::ui::RectTransform>> keysIcons;
        engine::Ref<engine::ui::Image> bestTreasureIcon;
        engine::Ref<engine::ui::Image> bestRubies;
        engine::Ref<UIPerfectButton> GetKeyAD;
        engine::Ref<engine::ui::CanvasGroup> treasurePopupGroup;
        engine::Ref<engine::ui::RectTransform> treasurePopup;
        engine::Ref<engine::ui::Image> treasurePopupIcon;
        engine::Ref<engine::ParticleSystem> popupRays;
        // Leaves the room at any time; the keys left in it go back to the keys bar.
        engine::Ref<engine::ui::Button> closeButton;
    };
    // The prizes and the chests, given with the widgets.
    struct Options {
        std::vector<ChestTreasure> chestTreasures;
        // A fresh chest under the grid.
        std::function<UIChest*(engine::Transform* grid)> chestPrefab;
        // Seconds the offer of more keys stands, once the keys are spent, before the room closes by itself.
        float offerSeconds = 6;
    };

    void Bind(Widgets widgets, Options options);
    const Widgets& widgets() const { return widgets_; }

    engine::Event<> onChestRoomClose;

    // The chests may be opened (the room has shown them).
    bool ready() const { return ready_; }
    // The set of keys being spent: 0 for the keys brought, 1 and 2 for the sets bought with videos.
    int attempt() const { return attempt_; }
    // Starts the visit's spending at set `set` (0 to 2); pictures of the best prize use the last set.
    void SetAttempt(int set) { attempt_ = set; }
    int collectedKeys() const { return collectedKeys_; }
    bool bestRewardDone() const { return bestRewardDone_; }
    const std::vector<engine::Ref<UIChest>>& chests() const { return chests_; }
    // The best prize of this visit (a tool skin), or null when there is none.
    const std::shared_ptr<HC::Core::ISkin>& bestTreasure() const { return bestTreasure_; }

    // The room of the live scene.
    static UIChestRoom* Live();

    // Whether this chest is the best prize's: by the set of keys (attempt 0, 1, 2), the keys left before
    // it and the level. One roll of the shared generator for attempts 0 and 1.
    static bool RollBestPrize(int attempt, int keysBefore, int stageID);

    void InitializeChestRoom();
    void Reset() override;
    void OpenChestRoom(const HC::Core::ISkin* winSkin);
    void GiveTreasure(UIChest* chest, float delay);
    void ShowOptions();
    void AddKeys_Watch();
    void AddKeys_Callback(bool success);
    // Shows the prize pop-up with the best prize (the room shows it when the best prize is found).
    void ShowPopup();
    void ClosePopup();
    void CloseChestRoom();

    // Open from the start of a visit to its close.
    bool isOpen() const { return open_; }
    // Chests not opened yet (the scripted player picks from these).
    std::vector<UIChest*> ClosedChests() const;
    // What a confirm key does in the room: open the first closed chest while keys are left, then take
    // the offer of more keys once, then leave (a video that does not come holds nobody); false when
    // nothing can be pressed yet.
    bool Confirm();

    void Awake() override;
    void OnEnable() override;

private:
    Widgets widgets_;
    Options options_;
    engine::Ref<engine::Behaviour> currencyInterface_;
    bool ready_ = false;
    int attempt_ = 0;
    int collectedKeys_ = 0;
    bool bestRewardDone_ = false;
    std::vector<engine::Ref<UIChest>> chests_;
    std::shared_ptr<HC::Core::ISkin> bestTreasure_;
    engine::Tween noThanksTween_;
    engine::Tween autoCloseTween_;
    bool open_ = false;
    bool offerTried_ = false;
};
