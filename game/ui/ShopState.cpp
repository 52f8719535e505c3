/*
 * Holds the shop's categories, pages, items and selection, and converts them to and from the saved
 * strings. LoadCategory must come first for a category: it copies the items, applies the stored
 * progress and returns the name to select, leaving the selecting to its caller. Items and
 * PageItems give nothing for a category that is not loaded, and the item queries, the imports and
 * the exports build on them. The selection is kept either as a name per category or, when
 * categories share it, as one item for the whole shop.
 */
#include "game/ui/ShopState.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/math/Mathf.hpp"
#include "game/core/Extensions.hpp"
#include "game/core/SavedValues.hpp"
#include "game/ui/ShopSavedState.hpp"

using engine::Log;
namespace saved = ShopSavedState;

// The index may stand one past the last price, which marks a page as bought out; it is then
// clamped to the last one. With prices 100, 200, 300, index 1 gives 200 and index 3 gives 300. A
// page without prices costs 0, so a caller cannot tell "bought out" or "no prices" from this
// number.
int ShopPage::GetActualPrice() const {
    if (price.empty()) return 0;
    const int last = static_cast<int>(price.size()) - 1;
    return price[static_cast<size_t>(std::clamp(currentPriceID, 0, last))];
}

ShopState::ShopState(std::vector<ShopCategory> catalogue, bool shareSelection)
    : categories_(std::move(catalogue)), shareCategoriesSelectedItem_(shareSelection) {
    // Loading is what makes a category's items the shop's own copies; until then they are the
    // catalogue's records, whatever the records say.
    for (ShopCategory& c : categories_) {
        c.categoryLoaded = false;
        // A selection in the catalogue's record is dropped; one gets in through Select.
        c.selectedItem.clear();
    }
}

ShopPage* ShopState::Page(int category, int page) {
    if (!ValidCategory(category)) return nullptr;
    std::vector<ShopPage>& pages = Category(category).pages;
    return page >= 0 && page < static_cast<int>(pages.size()) ? &pages[static_cast<size_t>(page)] : nullptr;
}

const ShopPage* ShopState::Page(int category, int page) const {
    // Casts const away just to share the lookup: the other overload changes nothing, and the
    // result is const again for the caller.
    return const_cast<ShopState*>(this)->Page(category, page);
}

// Walks the pages directly and not through Items, so it also works before the category is loaded.
// The first flagged item in page order wins; without one the name is empty.
std::string ShopState::DefaultItemName(int category) const {
    if (!ValidCategory(category)) return {};
    for (const ShopPage& page : Category(category).pages)
        for (const auto& item : page.items)
            if (item && item->selectedByDefault) return item->name;
    return {};
}

// ---------------------------------------------------------------------------------------------------
// Loading

std::string ShopState::LoadCategory(int categoryIndex, const SavedStrings& stored, int currentLevel) {
    if (!ValidCategory(categoryIndex)) return {};
    ShopCategory& c = Category(categoryIndex);
    // A second load would copy the items again, leaving slots and selections with pointers to the
    // old copies and undoing progress made since. It is refused with an empty name, the same
    // answer as for an invalid category.
    if (c.categoryLoaded) return {};
    // Set before the imports below, because they reach the items through Items, which is empty
    // while the flag is off.
    c.categoryLoaded = true;
    for (ShopPage& page : c.pages)
        for (auto& item : page.items)
            if (item) {
                // The catalogue's record is shared. Unlocks and video counts are written to the
                // item, so without a copy of its own the shop would change the catalogue. Pointers
                // to items taken before this point do not refer to the copies.
                item = std::make_shared<UIShopItem>(*item);
                item->categoryIndex = categoryIndex;
            }

    const std::string fallback = DefaultItemName(categoryIndex);
    // The default item is granted when nothing usable is stored. A stored list in good form
    // replaces it and does not add to it.
    std::string unlocked = fallback;
    bool refused = false;
    if (stored.unlocked) {
        refused = !saved::ParseNames(*stored.unlocked);
        if (!refused)
            unlocked = *stored.unlocked;
        else
            Log::Warning("Shop: the saved value of \"", saved::kUnlockedPrefix, c.categoryName,
                         "\" is not a list of item names; the category starts from its default items");
    }
    // The order matters. Owned items are marked first, because the level step skips them and the
    // selection check asks for them. The level step comes before the video counts, because it sets
    // the requirement of 1 that limits a converted item's count.
    ImportShopData(unlocked, categoryIndex);
    UpdateLevelItemsToVideo(categoryIndex, currentLevel);
    ImportPagesPrices(categoryIndex, stored.prices);
    ImportVideosWatched(categoryIndex, stored.videos);
    // With the owned list refused, a selection among the lost items falls back with it, unsaid.
    return SavedSelection(categoryIndex, stored.selected, refused);
}

// The stored selection, or the default item when the stored name is not an item the player owns in the
// category (a hand-edited or outdated store must not dress the player in a locked skin).
std::string ShopState::SavedSelection(int category, const std::optional<std::string>& stored,
                                      bool quiet) const {
    // With nothing stored the default is returned without a warning, as on a first start. The
    // default itself is not checked for being owned.
    const std::string fallback = DefaultItemName(category);
    if (!stored) return fallback;
    if (std::optional<std::string> name = saved::ParseSelected(*stored))
        for (UIShopItem* item : Items(category))
            if (item->name == *name) {
                if (item->unlocked) return *name;
                // A locked item of that name ends the search, and the default is taken below.
                break;
            }
    if (!quiet)
        Log::Warning("Shop: the saved value of \"", saved::kSelectedPrefix, Category(category).categoryName,
                     "\" names no owned item of the category; its default item is selected");
    return fallback;
}

// Marks the named items as owned and never takes ownership away; names without an item are passed
// over. The caller has already checked the form, so the text is simply split here.
void ShopState::ImportShopData(const std::string& data, int category) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= data.size()) {
        size_t at = data.find(',', start);
        // The end of the text closes the last piece, so a single default name without a comma
        // works too. "A,,B" gives A, then an empty piece that is skipped, then B.
        if (at == std::string::npos) at = data.size();
        if (at > start) names.push_back(data.substr(start, at - start));
        start = at + 1;
    }
    for (UIShopItem* item : Items(category))
        if (std::find(names.begin(), names.end(), item->name) != names.end()) item->unlocked = true;
}

// Once the player's level reaches a locked level item, it is offered for one video instead. An
// item requiring level 5 changes at level 5 but not at level 4. The change is not saved; it is
// worked out again at each load.
void ShopState::UpdateLevelItemsToVideo(int category, int currentLevel) {
    for (UIShopItem* item : Items(category)) {
        if (item->unlocked || !item->onlyForPassedLevel || item->requiredLevelToPass > currentLevel) continue;
        item->onlyForPassedLevel = false;
        // Keeps the item recognisable as a level item after its flag is cleared; the progress
        // queries count it as a level already reached.
        item->switchedFromLevelToVideo = true;
        item->onlyForVideo = true;
        item->requiredWatchedVideos = 1;
    }
}

void ShopState::ImportPagesPrices(int category, const std::optional<std::string>& stored) {
    ShopCategory& c = Category(category);
    const std::string key = saved::kPricesPrefix + c.categoryName;
    const std::string value = stored.value_or(saved::kDefaultPrices);
    // An empty stored value leaves the price indices as the catalogue set them, unlike a missing
    // one, which takes the default.
    if (value.empty()) return;
    std::optional<std::vector<int>> indices = saved::ParsePrices(value);
    if (!indices) {
        Log::Warning("Shop: the saved value of \"", key,
                     "\" is not a list of price indices; the category's pages start from their first prices");
        // After this `indices` holds a list on both paths, which the loop below relies on when it
        // dereferences it.
        indices = saved::ParsePrices(saved::kDefaultPrices);
    }
    // Stops at the shorter of the two lists. The default "1" sets the first page to index 1 and
    // leaves the following pages alone; indices beyond the last page are ignored.
    for (size_t i = 0; i < c.pages.size() && i < indices->size(); ++i) {
        // One past the last price is a page bought out.
        const int end = static_cast<int>(c.pages[i].price.size());
        c.pages[i].currentPriceID = static_cast<int>(
            SavedValues::Checked(key, "page " + std::to_string(i), (*indices)[i], 0, 0, end));
    }
}

void ShopState::ImportVideosWatched(int category, const std::optional<std::string>& stored) {
    const std::string key = saved::kVideosPrefix + Category(category).categoryName;
    std::optional<std::vector<saved::WatchedCount>> counts = saved::ParseVideos(stored.value_or(""));
    if (!counts) {
        Log::Warning("Shop: the saved value of \"", key,
                     "\" is not a list of watched videos; the category's video items start from 0");
        return;
    }
    std::vector<UIShopItem*> items = Items(category);
    // If a name is listed twice, the later count wins; a name without an item is ignored.
    for (const auto& [name, count] : *counts)
        for (UIShopItem* item : items)
            if (item->name == name) {
                // The requirement is the upper limit of the count, and a negative one is raised to
                // 0 so that the range never ends below its start.
                const int required = std::max(0, item->requiredWatchedVideos);
                item->videosWatched =
                    static_cast<int>(SavedValues::Checked(key, "videos of " + name, count, 0, 0, required));
                break;
            }
}

// ---------------------------------------------------------------------------------------------------
// Saving

ShopState::SavedStrings ShopState::Export(int category) const {
    SavedStrings out;
    // A category that is not loaded exports no values at all, so its untouched defaults are not
    // passed off as the player's progress.
    if (!Loaded(category)) return out;
    out.unlocked = ExportShopData(category);
    out.selected = ExportSelected(category);
    out.prices = ExportPagesPrices(category);
    out.videos = ExportSkinsWatchedVideos(category);
    return out;
}

// Writes the names of items the category has now, so a stored name that matched none at loading is
// gone from the next export.
std::string ShopState::ExportShopData(int category) const {
    std::vector<std::string> names;
    for (UIShopItem* item : Items(category))
        if (item->unlocked) names.push_back(item->name);
    return saved::WriteNames(names);
}

std::string ShopState::ExportSelected(int category) const {
    const UIShopItem* selected = SelectedItem(category);
    // In shared mode the name comes from the one shared item, whichever category is asked for;
    // otherwise it is the category's own stored name.
    std::string name = shareCategoriesSelectedItem_ ? (selected ? selected->name : std::string())
                                                    : Category(category).selectedItem;
    // A category with no selection yet keeps a sound value: its default item.
    return name.empty() ? DefaultItemName(category) : name;
}

// An index belongs to a page by its position alone, so a page at index 0 is written too; leaving
// it out would shift the ones after it.
std::string ShopState::ExportPagesPrices(int category) const {
    std::vector<int> indices;
    for (const ShopPage& page : Category(category).pages)
        indices.push_back(page.currentPriceID);
    return saved::WritePrices(indices);
}

// Just the counts in progress are written. For an item that needs 3 videos, 2 is saved, while 0
// and 3 are left out: 0 is what a missing entry means, and a completed item is kept through the
// owned list.
std::string ShopState::ExportSkinsWatchedVideos(int category) const {
    std::vector<saved::WatchedCount> counts;
    for (UIShopItem* item : Items(category))
        if (item->onlyForVideo && item->videosWatched != 0 &&
            item->videosWatched != item->requiredWatchedVideos)
            counts.emplace_back(item->name, item->videosWatched);
    return saved::WriteVideos(counts);
}

// ---------------------------------------------------------------------------------------------------
// Queries

std::vector<UIShopItem*> ShopState::PageItems(int category, int page) const {
    // The pointers are borrowed from the pages, which keep ownership. Empty entries are skipped,
    // so a position in this list can differ from the position in the page.
    std::vector<UIShopItem*> out;
    const ShopPage* p = Loaded(category) ? Page(category, page) : nullptr;
    if (!p) return out;
    for (const auto& item : p->items)
        if (item) out.push_back(item.get());
    return out;
}

// Goes page by page, so the result is in slot order; the level queries rely on this for items of
// equal level.
std::vector<UIShopItem*> ShopState::Items(int category) const {
    std::vector<UIShopItem*> out;
    if (!Loaded(category)) return out;
    for (size_t p = 0; p < Category(category).pages.size(); ++p) {
        std::vector<UIShopItem*> page = PageItems(category, static_cast<int>(p));
        out.insert(out.end(), page.begin(), page.end());
    }
    return out;
}

UIShopItem* ShopState::FindItem(const std::string& name) const {
    for (int c = 0; c < static_cast<int>(categories_.size()); ++c)
        for (UIShopItem* item : Items(c))
            if (item->name == name) return item;
    return nullptr;
}

// Compares names, not pointers, so a catalogue record and the shop's copy give the same answer,
// even before loading. If two categories had an item of the same name, the first would be returned
// for both.
int ShopState::GetItemCategoryIndex(const UIShopItem* item) const {
    if (!item) return -1;
    for (size_t i = 0; i < categories_.size(); ++i)
        for (const ShopPage& page : categories_[i].pages)
            for (const auto& listed : page.items)
                if (listed && listed->name == item->name) return static_cast<int>(i);
    return -1;
}

const ShopCategory* ShopState::GetItemCategory(const UIShopItem* item) const {
    const int index = GetItemCategoryIndex(item);
    return index < 0 ? nullptr : &Category(index);
}

// In shared mode the category is ignored, even an invalid one. Otherwise the stored name is looked
// up among the loaded items, and null means no selection or no such item.
UIShopItem* ShopState::SelectedItem(int category) const {
    if (shareCategoriesSelectedItem_) return sharedSelectedItem_.get();
    if (!ValidCategory(category)) return nullptr;
    const std::string& name = Category(category).selectedItem;
    for (UIShopItem* item : Items(category))
        if (item->name == name) return item;
    return nullptr;
}

// Returns true when the selection really changed, so choosing the current item again gives false.
// Ownership is not checked here; that is left to the caller.
bool ShopState::Select(UIShopItem* item) {
    if (!item) return false;
    if (shareCategoriesSelectedItem_) {
        if (sharedSelectedItem_ && sharedSelectedItem_->name == item->name) return false;
        const int c = GetItemCategoryIndex(item);
        // The conditional yields a copy of the pages, but the copy shares the same items, so
        // comparing pointers still finds the right one.
        for (const ShopPage& page : ValidCategory(c) ? Category(c).pages : std::vector<ShopPage>{})
            for (const auto& listed : page.items)
                if (listed.get() == item) sharedSelectedItem_ = listed;
        // An item that is not one of the shop's own objects matched nothing above: the earlier
        // selection stays and the answer is false.
        return sharedSelectedItem_.get() == item;
    }
    const int c = GetItemCategoryIndex(item);
    if (!ValidCategory(c)) return false;
    ShopCategory& category = Category(c);
    if (category.selectedItem == item->name) return false;
    category.selectedItem = item->name;
    return true;
}

// The strict comparison keeps the first of equal weights: 3, 1, 1 gives the second item. The order
// of the list therefore breaks ties, which is why a random buy shuffles its candidates first.
UIShopItem* ShopState::GetSlotByWeightPriority(const std::vector<UIShopItem*>& items) {
    UIShopItem* best = nullptr;
    for (UIShopItem* item : items)
        if (item && (!best || item->weight < best->weight)) best = item;
    return best;
}

// Picks among the owned items whose names are not banned, and gives null when none is left.
UIShopItem* ShopState::GetRandomSlot(int category, const std::vector<std::string>& bans) const {
    std::vector<UIShopItem*> owned;
    for (UIShopItem* item : Items(category))
        if (item->unlocked && std::find(bans.begin(), bans.end(), item->name) == bans.end())
            owned.push_back(item);
    if (owned.empty()) return nullptr;
    HC::Core::Extensions::Shuffle(owned, false);
    return owned.front();
}

namespace {

// The level items of the loaded categories, by level, equal levels in slot order.
std::vector<UIShopItem*> LevelItems(const ShopState& state) {
    std::vector<UIShopItem*> out;
    // Items already turned into video items are collected as well, since their levels still mark
    // where progress starts.
    for (int c = 0; c < static_cast<int>(state.categories().size()); ++c)
        for (UIShopItem* item : state.Items(c))
            if (item->onlyForPassedLevel || item->switchedFromLevelToVideo) out.push_back(item);
    // The stable sort keeps slot order among equal levels, so both queries below agree on which
    // item is next.
    std::stable_sort(out.begin(), out.end(), [](UIShopItem* a, UIShopItem* b) {
        return a->requiredLevelToPass < b->requiredLevelToPass;
    });
    return out;
}

// True while an item's level is still to be reached. A converted item is done in this sense,
// though the player may not own it yet.
bool Remaining(const UIShopItem* item) {
    return !item->unlocked && !item->switchedFromLevelToVideo;
}

}  // namespace

UIShopItem* ShopState::GetFirstLockedLevelItem() const {
    for (UIShopItem* item : LevelItems(*this))
        if (Remaining(item)) return item;
    return nullptr;
}

std::optional<ShopState::LevelItemProgressInfo> ShopState::GetProgressInfoForCurrentLockedItem(
    int currentStage) const {
    // Starting from 0 measures the first item from the beginning of the game: with nothing done,
    // an item at level 5 and stage 3 give (3 - 1) / 5 = 0.4.
    int prev = 0;
    UIShopItem* next = nullptr;
    for (UIShopItem* item : LevelItems(*this)) {
        if (!Remaining(item))
            prev = item->requiredLevelToPass;
        else if (!next)
            next = item;
    }
    // No level item is left to reach, so there is no progress to show.
    if (!next) return std::nullopt;
    const int nextLevel = next->requiredLevelToPass;
    LevelItemProgressInfo info;
    info.levelItem = next;
    // The current stage is not passed yet, hence the minus 1. With the item at level 5 done, the
    // next at level 10 and stage 8, progress is (7 - 5) / (10 - 5) = 0.4 and each stage adds 0.2.
    // When both levels are equal the span is 0, and the check avoids dividing by it.
    info.currentProgress = prev == nextLevel ? 0.0f
                                             : engine::Mathf::Clamp01(engine::Mathf::InverseLerp(
                                                   static_cast<float>(prev), static_cast<float>(nextLevel),
                                                   static_cast<float>(currentStage - 1)));
    info.progressToAddPerStage = prev == nextLevel ? 0.0f : 1.0f / static_cast<float>(nextLevel - prev);
    return info;
}

// Reaches the items through Items, so categories that are not loaded stay as they are. The loop
// itself moves no page price and selects nothing.
void ShopState::UnlockAll() {
    for (int c = 0; c < static_cast<int>(categories_.size()); ++c)
        for (UIShopItem* item : Items(c))
            item->UnlockSkin(true);
}
