#pragma once
// The skin shop: a screen module holding the catalogue (categories of pages of items), its state saved
// per category in the preference store, the screen (category tabs, a strip of swiped pages with dots
// and arrows, slots, buy buttons, the preview of the selected skin) and the ways an item becomes owned
// (a random buy with coins or a video, a video item's own videos, direct unlocks for the lottery and
// the other reward screens). UIShop.cpp holds the catalogue, saving and queries, UIShopScreen.cpp the
// navigation and selection, UIShopPurchases.cpp the buys.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/math/Color.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/core/MoneyType.hpp"
#include "game/ui/ISkin.hpp"
#include "game/ui/UIScreen.hpp"
#include "game/ui/UIScrollSwipe.hpp"
#include "game/ui/UIShopItem.hpp"
#include "game/ui/UIShopWidgets.hpp"

class UIPerfectButton;

class UIShop : public UIScreen {
public:
    class ShopPage {
    public:
        enum class ButtonsType { FreeSkinAD = 0, FreeMoneysAD = 1, Hidden = 2 };

        // The catalogue's records, in slot order.
        std::vector<std::shared_ptr<UIShopItem>> items;
        // Coin prices of the successive random buys on this page.
        std::vector<int> price;
        // Random buys made on this page so far: the index into price.
        int currentPriceID = 0;
        engine::Ref<UIShopPage> pageUI;
        std::string pageName;
        std::shared_ptr<engine::ui::Sprite> pageFlag;
        engine::Color pageColor = engine::Color::white();
        ButtonsType buttonsType = ButtonsType::FreeSkinAD;

        // The price at currentPriceID; the last price repeats once the list is used up (0 for none).
        int GetActualPrice() const;
        bool PageComplete() const { return currentPriceID >= static_cast<int>(price.size()); }
    };

    class ShopCategory {
    public:
        std::vector<ShopPage> pages;
        std::string selectedItem;
        bool categoryLoaded = false;
        // The tab title, the suffix of the category's saved keys and the rarity in unlock events.
        std::string categoryName;
    };

    struct LevelItemProgressInfo {
        engine::Ref<UIShopSlot> levelItemSlot;
        float currentProgress = 0;
        float progressToAddPerStage = 0;
    };

    // Catalogue and settings.
    bool shareCategoriesSelectedItem = false;
    // The wallet (an ICurrency).
    engine::Ref<engine::Behaviour> currencyInterface;
    std::vector<ShopCategory> categories;

    // Widgets.
    // Parent of the 3D preview model.
    engine::Ref<engine::Transform> previewHolder;
    // The camera that draws the preview; it runs only while the shop shows.
    engine::Ref<engine::Behaviour> previewCamera;
    engine::Ref<engine::ui::Text> lockedText;
    engine::Ref<engine::ui::Text> priceText;
    // The attention marker on the shop button of the start screen.
    engine::Ref<engine::ui::RectTransform> shopButtonMarker;
    // The burst played on a bought slot.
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

    // Run time.
    std::vector<engine::Ref<UIShopTab>> tabs;
    int currentPage = 0;
    int currentCategory = 0;
    std::shared_ptr<UIShopItem> sharedSelectedItem;
    // Another item became the selection of a category.
    engine::Event<HC::Core::ISkin*, int> onItemSelected;
    // A locked item was unlocked (bought with coins or a video, or won), with the purchase's event type.
    engine::Event<HC::Core::ISkin*, const std::string&> onItemUnlocked;
    // A random buy is being animated.
    bool isRunning = false;
    engine::Ref<engine::GameObject> activePreview;
    engine::Ref<UIShopSlot> currentPreviewSlot;
    engine::Ref<UIShopSlot> currentVideoPreviewSlot;
    engine::Ref<UIShopSlot> lastPreviewItem;

    // The preview's pose: the holder's turn (before its endless sway) and the model's under it.
    static constexpr engine::Vector3 kPreviewHolderEuler{-20, 0, -20};
    static constexpr engine::Vector3 kPreviewModelEuler{0, 0, 20};
    // How the preview model is placed under previewHolder, and the render layer it is drawn on.
    float previewModelScale = 300;
    int previewLayer = 5;

    // Coins paid for a rewarded video on a page that offers them.
    static constexpr int kVideoCoins = 200;
    // Pages sit this far apart on the strip.
    static constexpr float kPageGap = 50;

    ICurrency* Currency() const;

    // --- Catalogue, loading and saving (UIShop.cpp) ---
    void PreloadAllCategories(int stage);
    void LoadCategory(int categoryIndex, const std::string& unlockedItems, int currentLevel);
    void ImportShopData(const std::string& data, int category);
    void ImportPagesPrices(int category);
    void ImportVideosWatched(int category);
    void UpdateLevelItemsToVideo(int category, int currentLevel);
    std::string ExportShopData(int categoryIndex) const;
    std::string ExportSelected(int categoryIndex) const;
    std::string ExportPagesPrices(int category) const;
    std::string ExportSkinsWatchedVideos(int category) const;
    void SaveData();
    // The first item of the category's records (pages, then items, in order) that a new player owns;
    // empty for none.
    std::string DefaultItemName(int category) const;

    std::vector<UIShopSlot*> GetAllSlots(bool inactiveSlots) const;
    std::vector<UIShopSlot*> GetCategorySlots(int category, bool inactiveSlots) const;
    std::vector<UIShopSlot*> GetPageSlots(int category, int page) const;
    UIShopSlot* GetItemSlot(const std::string& itemName) const;
    const ShopCategory* GetItemCategory(const UIShopItem* item) const;
    int GetItemCategoryIndex(const UIShopItem* item) const;
    ShopCategory& GetActualCategory();
    ShopPage& GetActualPage();
    UIShopSlot* GetRandomSlot(int category, const std::vector<std::string>& bans) const;
    static UIShopSlot* GetSlotByWeightPriority(const std::vector<UIShopSlot*>& slots);
    int GetAvailablePages() const;
    UIShopSlot* GetFirstLockedLevelItem() const;
    std::optional<LevelItemProgressInfo> GetProgressInfoForCurrentLockedItem(int currentStage) const;
    void UnlockAll();
    // The item selected in a category (the shared one when selections are shared); null for none.
    UIShopItem* SelectedItem(int category) const;

    // --- Screen (UIShopScreen.cpp) ---
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void ChangeCategory(int categoryIndex, bool firstOpen);
    void CreateCategoryTabs();
    void LoadToggles(int category);
    void ChangeTab(int newTab, bool firstOpen);
    void EnableCatergoryPages(int category);
    void CreatePages(int category);
    void NextPage();
    void PreviousPage();
    void SwipePage(int pageID);
    void UpdatePageArrows();
    void HidePageArrows();
    void ShowPageArrows();
    void UpdateButtons();
    // The buy button shows a price on this page and the wallet holds less (not while a buy plays).
    bool IsShortOfCoins();
    void HideButtons(bool hide);
    void SetInteractive(bool interactive);
    void SelectItem(const std::string& item);
    void SelectItem(UIShopSlot* slotToSelect);
    void Previews(UIShopSlot* slot);
    void RunPreviewAnimation();
    void VideoPreviewSelect(UIShopSlot* slotToPreview);
    void UnselectCurrentVideoPreview();
    void RequestCustomButton(std::function<void()> onClick, bool hideOnClick);
    void HideCustomButton();
    void ExitShop();
    void EnableShopButtonMarker(bool active);
    bool IsCustomButtonShown() const;

    // --- Purchases (UIShopPurchases.cpp) ---
    void Buy();
    void Buy(bool getMoneys, bool changePrice);
    void GetSkinForADVideo();
    void GetMoneysForADVideo();
    void AddMoneys(bool success);
    void WatchItemVideo(UIShopSlot* slot);
    void PassWatchedVideo(UIShopSlot* slot);
    void BuyInstant(UIShopSlot* slot, bool select, const std::string& eventType);
    void BuyInstant(const std::string& itemName, bool select, const std::string& eventType);
    void BuyInstantRandom(bool select, int category, const std::string& eventType);
    void PlayBuyEffect(UIShopSlot* slot);

    void OnDestroy() override;

private:
    bool ValidCategory(int category) const {
        return category >= 0 && category < static_cast<int>(categories.size());
    }
    float StripX() const;
    bool StripTweening() const;
    // Follows the strip to `page`: the dots, the buttons and the arrows.
    void OnPageChanged(int page);
    void FadeArrow(engine::ui::Button* arrow, float alpha);
    void FadeLockedText(float alpha);
    bool PageHidden() const;
    void ReadSavedSelection(int category, bool quiet);

    bool previewAnimationStarted_ = false;
    bool customButtonShown_ = false;
};
