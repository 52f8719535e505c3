#pragma once
// The skin shop: a screen module in three parts. Its state (ShopState: the catalogue, what is owned
// and selected, the strings saved per category) and its purchase rules over the wallet
// (ShopPurchaseRules) know nothing of the screen; UIShop is the view over them: category tabs, a strip
// of swiped pages with dots and arrows, slots, buy buttons, the preview of the selected skin, and the
// animations around each purchase. UIShop.cpp holds loading, saving and the slot queries,
// UIShopScreen.cpp the navigation and selection, UIShopPurchases.cpp the buys.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/ui/ISkin.hpp"
#include "game/ui/ShopPurchaseRules.hpp"
#include "game/ui/ShopState.hpp"
#include "game/ui/UIScreen.hpp"
#include "game/ui/UIScrollSwipe.hpp"
#include "game/ui/UIShopItem.hpp"
#include "game/ui/UIShopWidgets.hpp"

class UIPerfectButton;

class UIShop : public UIScreen, public UIShopSlot::Owner {
public:
    using ShopPage = ::ShopPage;
    using ShopCategory = ::ShopCategory;

    // The screen's widgets and templates as the layout built them, bound once.
    struct Widgets {
        // Parent of the 3D preview model, and the camera that draws it (running only while the shop
        // shows); how the model is scaled under the holder and the render layer it is drawn on.
        engine::Ref<engine::Transform> previewHolder;
        engine::Ref<engine::Behaviour> previewCamera;
        float previewModelScale = 300;
        int previewLayer = 5;
        // The message of the pages that sell nothing, and the price on the buy button.
        engine::Ref<engine::ui::Text> lockedText;
        engine::Ref<engine::ui::Text> priceText;
        // The attention marker on the shop button of the start screen.
        engine::Ref<engine::ui::RectTransform> shopButtonMarker;
        // The burst played on a bought slot, and the rays turning behind the preview.
        engine::Ref<engine::ui::RectTransform> selectEffect;
        engine::Ref<engine::ui::RectTransform> rays;
        // Makes a tab under the holder (the tab template).
        std::function<UIShopTab*(engine::Transform* holder)> shopTabPrefab;
        engine::Ref<engine::Transform> shopTabHolder;
        // Makes a page widget with at least `slots` slots under the strip (the page template).
        std::function<UIShopPage*(engine::Transform* strip, int slots)> pagePrefab;
        engine::Ref<engine::ui::RectTransform> pagesRect;
        engine::Ref<engine::ui::ScrollRect> scroll;
        // Snaps the strip to a page after a drag (flick or settle); the shop follows the page it chose.
        engine::Ref<UIScrollSwipe> pager;
        // Page dots, one per possible page.
        std::vector<engine::Ref<engine::ui::Toggle>> toggles;
        engine::Ref<engine::ui::CanvasGroup> buttonGroup;
        engine::Ref<UIPerfectButton> buyButton;
        engine::Ref<UIPerfectButton> watchADButton;
        engine::Ref<UIPerfectButton> videoSkinButton;
        engine::Ref<engine::ui::Button> customEventButton;
        engine::Ref<engine::ui::Button> exitButton;
        engine::Ref<engine::ui::Button> leftPageArrow;
        engine::Ref<engine::ui::Button> rightPageArrow;
    };

    // Pages sit this far apart on the strip.
    static constexpr float kPageGap = 50;

    // Another item became the selection of a category.
    engine::Event<HC::Core::ISkin*, int> onItemSelected;
    // A locked item was unlocked (bought with coins or a video, or won), with the purchase's event type.
    engine::Event<HC::Core::ISkin*, const std::string&> onItemUnlocked;

    // --- Setting up, once, before PreloadAllCategories ---
    void SetCatalogue(std::vector<ShopCategory> categories, bool shareCategoriesSelectedItem);
    // The wallet: a component that is an ICurrency.
    void SetWallet(engine::Behaviour* wallet);
    void Bind(Widgets widgets);
    // Builds the tabs and every category's pages, imports the saved state at the current level
    // (`stage`) and selects the saved selections.
    void PreloadAllCategories(int stage);
    // Writes every loaded category's four strings and flushes the store.
    void SaveData();

    ShopState& State() { return state_; }
    const ShopState& State() const { return state_; }
    // The purchase rules over this shop's state and wallet (made on each call, so a copied shop
    // never holds the original's state).
    ShopPurchaseRules Rules();
    // The same, for its queries only.
    const ShopPurchaseRules Rules() const;
    const Widgets& Bound() const { return widgets_; }
    const std::vector<engine::Ref<UIShopTab>>& tabs() const { return tabs_; }
    int currentCategory() const { return currentCategory_; }
    int currentPage() const { return currentPage_; }
    const ShopPage* GetActualPage() const { return state_.Page(currentCategory_, currentPage_); }
    // A random buy is being animated: category changes, buys and page drags are ignored meanwhile.
    bool isRunning() const { return isRunning_; }
    // The slot whose model the preview shows, and whether the offer of a previewed video item shows.
    UIShopSlot* currentPreviewSlot() const { return currentPreviewSlot_.get(); }
    bool IsCustomButtonShown() const { return customButtonShown_; }

    // --- Slots: what shows the state's items ("shown" slots are those whose object is active) ---
    std::vector<UIShopSlot*> GetAllSlots(bool inactiveSlots) const;
    std::vector<UIShopSlot*> GetCategorySlots(int category, bool inactiveSlots) const;
    std::vector<UIShopSlot*> GetPageSlots(int category, int page) const;
    // The first shown slot of the loaded categories whose item has that name; null for none.
    UIShopSlot* GetItemSlot(const std::string& itemName) const;

    // --- The controls ---
    void Buy();
    void GetSkinForADVideo();
    void GetMoneysForADVideo();
    void ExitShop() override;
    void NextPage();
    void PreviousPage();
    void SwipePage(int pageID);
    void ChangeCategory(int categoryIndex, bool firstOpen);
    void UpdateButtons();
    // The buy button shows a price on this page and the wallet holds less (not while a buy plays).
    bool IsShortOfCoins() const;
    // An owned item becomes the selection; a locked video item is previewed with its video offer.
    void SelectItem(const std::string& item) override;
    void VideoPreviewSelect(UIShopSlot* slotToPreview) override;
    // One rewarded video for a video item; the last one unlocks and selects it.
    void WatchItemVideo(UIShopSlot* slot);

    // --- Unlocks for the other reward screens ---
    // The locked item of that name, if any, unlocked now (and selected when asked).
    void BuyInstant(const std::string& itemName, bool select, const std::string& eventType);
    // The lightest locked item of the category (ties at random), of any kind.
    void BuyInstantRandom(bool select, int category, const std::string& eventType);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    ICurrency* Currency() const;
    UIShopSlot* SlotOf(const UIShopItem* item) const;
    void CreateCategoryTabs();
    void CreatePages(int category);
    void LoadToggles(int category);
    void ChangeTab(int newTab, bool firstOpen);
    void EnableCatergoryPages(int category);
    void UpdatePageArrows();
    void HidePageArrows();
    void ShowPageArrows();
    void HideButtons(bool hide);
    void SetInteractive(bool interactive);
    void SelectItem(UIShopSlot* slotToSelect);
    void Previews(UIShopSlot* slot);
    void RunPreviewAnimation();
    void UnselectCurrentVideoPreview();
    void RequestCustomButton(std::function<void()> onClick, bool hideOnClick);
    void HideCustomButton();
    void EnableShopButtonMarker(bool active);
    void Buy(bool getMoneys, bool changePrice);
    void AddMoneys(bool success);
    void PassWatchedVideo(UIShopSlot* slot);
    void BuyInstant(UIShopSlot* slot, bool select, const std::string& eventType);
    void PlayBuyEffect(UIShopSlot* slot);
    float StripX() const;
    bool StripTweening() const;
    // Follows the strip to `page`: the dots, the buttons and the arrows.
    void OnPageChanged(int page);
    void FadeArrow(engine::ui::Button* arrow, float alpha);
    void FadeLockedText(float alpha);
    int PageCount() const;
    bool PageHidden() const;
    // The current page has a locked coin item for a random buy.
    bool AnyToBuy() const;

    ShopState state_;
    engine::Ref<engine::Behaviour> wallet_;
    Widgets widgets_;
    // The page widgets of each category, page by page.
    std::vector<std::vector<engine::Ref<UIShopPage>>> pageWidgets_;
    std::vector<engine::Ref<UIShopTab>> tabs_;
    int currentPage_ = 0;
    int currentCategory_ = 0;
    bool isRunning_ = false;
    engine::Ref<engine::GameObject> activePreview_;
    engine::Ref<UIShopSlot> currentPreviewSlot_;
    engine::Ref<UIShopSlot> currentVideoPreviewSlot_;
    engine::Ref<UIShopSlot> lastPreviewItem_;
    bool previewAnimationStarted_ = false;
    bool customButtonShown_ = false;
};
