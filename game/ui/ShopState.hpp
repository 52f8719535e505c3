#pragma once
// What the shop knows without a screen: the catalogue (categories of pages of items, with their
// prices), what the player owns, which items are selected, the videos watched for video items, and the
// four strings per category that carry all of it from one run to the next. Nothing here shows,
// animates or touches the preference store: the screen reads the strings from the store, hands them
// to LoadCategory, and writes back what Export gives.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.hpp"
#include "game/ui/UIShopItem.hpp"

// A page of the catalogue: up to a page widget's slots of items, and the prices of its random buys.
class ShopPage {
public:
    enum class ButtonsType { FreeSkinAD = 0, FreeMoneysAD = 1, Hidden = 2 };

    // The records, in slot order; once the category loads, the shop's own copies of them.
    std::vector<std::shared_ptr<UIShopItem>> items;
    // Coin prices of the successive random buys on this page.
    std::vector<int> price;
    // Random buys made on this page so far: the index into price.
    int currentPriceID = 0;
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
    // The selected item's name, when every category keeps its own selection.
    std::string selectedItem;
    bool categoryLoaded = false;
    // The tab title, the suffix of the category's saved keys and the rarity in unlock events.
    std::string categoryName;
};

class ShopState {
public:
    // A category's four saved strings; an absent one takes its default when loaded.
    struct SavedStrings {
        std::optional<std::string> unlocked;  // "ShopData_": "A,B,"
        std::optional<std::string> selected;  // "SelectedShopSkin_": "A"
        std::optional<std::string> prices;    // "ShopDataPrices_": "1,0,"
        std::optional<std::string> videos;    // "ShopDataVideosWatched_": "A&2,"
    };

    // The level item the skin-progress bar fills towards.
    struct LevelItemProgressInfo {
        UIShopItem* levelItem = nullptr;
        float currentProgress = 0;
        float progressToAddPerStage = 0;
    };

    ShopState() = default;
    ShopState(std::vector<ShopCategory> catalogue, bool shareSelection);

    const std::vector<ShopCategory>& categories() const { return categories_; }
    bool ValidCategory(int category) const {
        return category >= 0 && category < static_cast<int>(categories_.size());
    }
    bool shareCategoriesSelectedItem() const { return shareCategoriesSelectedItem_; }
    // Null outside the catalogue. The page is the buys' to change (its price index).
    ShopPage* Page(int category, int page);
    const ShopPage* Page(int category, int page) const;

    // Copies the category's records (the copies are the items from then on), then imports the saved
    // strings in order: owned items, level items whose level is reached turned into one-video items,
    // price indices, watched videos. A string not in its written form is refused with one log line and
    // its default used. Returns the name to select: the saved one when the player owns it there,
    // otherwise the category's default item. A category already loaded is left alone (empty result).
    std::string LoadCategory(int categoryIndex, const SavedStrings& saved, int currentLevel);
    bool Loaded(int category) const { return ValidCategory(category) && Category(category).categoryLoaded; }
    // The four strings of a loaded category, in their written forms.
    SavedStrings Export(int category) const;
    // The first item of the category's records (pages, then items, in order) a new player owns.
    std::string DefaultItemName(int category) const;

    // The items of a loaded category (empty for any other), page by page, in slot order.
    std::vector<UIShopItem*> Items(int category) const;
    std::vector<UIShopItem*> PageItems(int category, int page) const;
    // The first item of the loaded categories with that name; null for none.
    UIShopItem* FindItem(const std::string& name) const;
    // The first category listing an item of that name (loaded or not); -1 or null for none.
    int GetItemCategoryIndex(const UIShopItem* item) const;
    const ShopCategory* GetItemCategory(const UIShopItem* item) const;

    // The item selected in a category (the shared one when selections are shared); null for none.
    UIShopItem* SelectedItem(int category) const;
    // Makes the item the selection of its category (of every category when shared); false when it
    // already was.
    bool Select(UIShopItem* item);

    // The smallest weight wins; a tie keeps the earlier item (callers shuffle first). Null for none.
    static UIShopItem* GetSlotByWeightPriority(const std::vector<UIShopItem*>& items);
    // A random owned item of the category not named in `bans`; null for none.
    UIShopItem* GetRandomSlot(int category, const std::vector<std::string>& bans) const;
    UIShopItem* GetFirstLockedLevelItem() const;
    std::optional<LevelItemProgressInfo> GetProgressInfoForCurrentLockedItem(int currentStage) const;
    // Every item of the loaded categories owned; nothing saved.
    void UnlockAll();

private:
    const ShopCategory& Category(int category) const { return categories_[static_cast<size_t>(category)]; }
    ShopCategory& Category(int category) { return categories_[static_cast<size_t>(category)]; }
    void ImportShopData(const std::string& data, int category);
    void UpdateLevelItemsToVideo(int category, int currentLevel);
    void ImportPagesPrices(int category, const std::optional<std::string>& stored);
    void ImportVideosWatched(int category, const std::optional<std::string>& stored);
    std::string SavedSelection(int category, const std::optional<std::string>& stored, bool quiet) const;
    std::string ExportShopData(int category) const;
    std::string ExportSelected(int category) const;
    std::string ExportPagesPrices(int category) const;
    std::string ExportSkinsWatchedVideos(int category) const;

    std::vector<ShopCategory> categories_;
    bool shareCategoriesSelectedItem_ = false;
    std::shared_ptr<UIShopItem> sharedSelectedItem_;
};
