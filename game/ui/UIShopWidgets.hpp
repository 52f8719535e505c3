#pragma once
// The widgets of the shop screen: a selectable item (the base the random-pick highlight hops over),
// the shop slot with its lock, video and level badges, a category tab, and a page of slots.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/math/Color.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventData.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIEffects.hpp"
#include "game/ui/UIShopItem.hpp"

class UIShopPage;

class UISelectableItem : public engine::Behaviour,
                         public IPickHighlight,
                         public engine::ui::IPointerDownHandler {
public:
    bool selected = false;
    std::string clickSound;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Image> background;
    // A glow faded in and out.
    engine::Ref<engine::ui::Image> highlight;
    // The selection frame.
    engine::Ref<engine::ui::Image> selectedBack;
    // The lock overlay.
    engine::Ref<engine::ui::Image> lockedImage;
    engine::Ref<engine::ui::Text> itemNameText;

    static constexpr const char* kHighlightClip = "UI_shop_select_slot";

    // The glow: up over 0.1 s, down over 0.4 s, with the highlight sound.
    void HighlightSlot() override;
    virtual void HighlightSlot(bool sound);
    virtual void Select();
    virtual void Unselect();
    void OnPointerDown(engine::ui::PointerEventData& e) override;
};

class UIShopSlot : public UISelectableItem, public UIShopItem::Display {
public:
    // What a slot asks of the shop that holds it.
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual void SelectItem(const std::string& item) = 0;
        virtual void VideoPreviewSelect(UIShopSlot* slot) = 0;
        virtual void ExitShop() = 0;
    };

    // The run-time copy this slot shows.
    std::shared_ptr<UIShopItem> item;
    engine::Ref<UIShopPage> page;
    // The shop (an Owner).
    engine::Ref<engine::Behaviour> shop;
    engine::Ref<engine::ui::CanvasGroup> videoFlagGroup;
    engine::Ref<engine::ui::Text> videosText;
    engine::Ref<engine::ui::CanvasGroup> levelRequiredGroup;
    engine::Ref<engine::ui::Text> levelRequiredText;

    void InitalizeSlot(std::shared_ptr<UIShopItem> fill);
    void EnableVideoFlag();
    void EnableLevelFlag(bool show);
    void SetWatchedVideosCount(int count);
    void VizualizeUnlock() override;
    // Selected look; a second select of a selected slot leaves the shop when asked.
    void Select(bool exitOnDoubleSelect);
    using UISelectableItem::Select;
    // A locked coin item.
    bool IsAvailableToBuy() const;
    bool isAvailableToSelect() const { return true; }
    // Shown: the slot's object is active (a page widget may hold more slots than its page has items).
    bool IsShown() const;

    void HighlightSlot() override { UISelectableItem::HighlightSlot(); }
    using UISelectableItem::HighlightSlot;
    // An owned item is selected; a locked video item is previewed with its video offer.
    void OnPointerDown(engine::ui::PointerEventData& e) override;
};

class UIShopTab : public engine::Behaviour {
public:
    // Shown while the tab is current.
    engine::Ref<engine::GameObject> activeTab;
    // The clickable face shown while it is not.
    engine::Ref<engine::ui::Button> button;
    std::vector<engine::Ref<engine::ui::Text>> tabTitles;

    void LoadTab(const std::string& title, std::function<void()> buttonEvent);
    void SetTab(bool enabled);
};

class UIShopPage : public engine::Behaviour {
public:
    // The strip x position that brings this page into view.
    float pagePosition = 0;
    engine::Ref<engine::ui::Text> pageName;
    engine::Ref<engine::ui::Image> pageImage;
    engine::Color pageColor = engine::Color::white();
    std::vector<engine::Ref<UIShopSlot>> slots;

    // Slots pop in one after another whenever the page shows.
    void OnEnable() override;
};
