/*
 * Turns the stored strings into shop state and page widgets, writes the state back, and finds the
 * slots that show given items. state_ and pageWidgets_ are matched by category and page index, so
 * SetCatalogue replaces both together. PreloadAllCategories needs the catalogue and the bound
 * widgets in place: for each category it imports the strings, builds pages from the loaded state,
 * then selects the saved item through its slot. The slot queries pass over unloaded categories,
 * pages without a widget and slots without an item.
 */
#include "game/ui/UIShop.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/SavedValues.hpp"
#include "game/ui/ShopSavedState.hpp"

using engine::Log;
using engine::PlayerPrefs;
namespace saved = ShopSavedState;

namespace {

// A missing key gives nullopt, which keeps "never saved" apart from a saved string that happens to
// be empty.
std::optional<std::string> Read(const std::string& key) {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    return SavedValues::String(key, "");
}

}  // namespace

ShopPurchaseRules UIShop::Rules() {
    // The wallet is passed as a function, so the rules look it up when they need it instead of
    // holding a pointer from the time they were made.
    return ShopPurchaseRules(state_, [this] { return Currency(); });
}

const ShopPurchaseRules UIShop::Rules() const {
    // The cast only reuses the overload above; the const result keeps callers to the rules' const
    // methods.
    return const_cast<UIShop*>(this)->Rules();
}

ICurrency* UIShop::Currency() const {
    // Null when no wallet is set or the component is not an ICurrency.
    return dynamic_cast<ICurrency*>(wallet_.get());
}

void UIShop::SetCatalogue(std::vector<ShopCategory> categories, bool shareCategoriesSelectedItem) {
    state_ = ShopState(std::move(categories), shareCategoriesSelectedItem);
    // One empty page list per category, so a category index valid in state_ is valid here too;
    // CreatePages sizes each list later.
    pageWidgets_.assign(state_.categories().size(), {});
}

void UIShop::SetWallet(engine::Behaviour* wallet) {
    wallet_ = wallet;
}

// ---------------------------------------------------------------------------------------------------
// Loading and saving

void UIShop::PreloadAllCategories(int stage) {
    CreateCategoryTabs();
    // Runs from the last category to the first, so the first category's saved selection is applied
    // last.
    for (int i = static_cast<int>(state_.categories().size()) - 1; i >= 0; --i) {
        const std::string& name = state_.categories()[static_cast<size_t>(i)].categoryName;
        ShopState::SavedStrings stored;
        stored.unlocked = Read(saved::kUnlockedPrefix + name);
        stored.selected = Read(saved::kSelectedPrefix + name);
        stored.prices = Read(saved::kPricesPrefix + name);
        stored.videos = Read(saved::kVideosPrefix + name);
        const std::string chosen = state_.LoadCategory(i, stored, stage);
        // Has to follow LoadCategory, since it refuses an unloaded category and draws each slot
        // from the loaded item, and precede the selection, which needs the item's slot.
        CreatePages(i);
        for (UIShopItem* item : state_.Items(i))
            if (item->name == chosen) {
                SelectItem(SlotOf(item));
                break;
            }
    }
    RunPreviewAnimation();
    if (Rules().GetAvailablePages() > 0) EnableShopButtonMarker(true);
}

void UIShop::CreatePages(int category) {
    if (!state_.Loaded(category)) return;
    const ShopCategory& c = state_.categories()[static_cast<size_t>(category)];
    std::vector<engine::Ref<UIShopPage>>& widgets = pageWidgets_[static_cast<size_t>(category)];
    widgets.resize(c.pages.size());
    for (size_t p = 0; p < c.pages.size(); ++p) {
        const ShopPage& page = c.pages[p];
        // A page that already has its widget is kept, so a repeated call only fills the gaps left
        // by pages that could not be made.
        if (widgets[p]) continue;
        UIShopPage* widget = widgets_.pagePrefab ? widgets_.pagePrefab(widgets_.pagesRect.get(),
                                                                       static_cast<int>(page.items.size()))
                                                 : nullptr;
        if (!widget) {
            Log::Error("Shop: no page widget for page ", p, " of category \"", c.categoryName, "\"");
            continue;
        }
        // Only logged: the loop below runs over the widget's slots, so items beyond the last slot
        // get none and the slot queries cannot find them.
        if (widget->slots.size() < page.items.size())
            Log::Error("Shop: the page widget of page ", p, " of \"", c.categoryName, "\" holds ",
                       widget->slots.size(), " slots for ", page.items.size(), " items");
        auto* rect = widget->gameObject()->transformAs<engine::ui::RectTransform>();
        const float w = rect ? rect->rect().width : 0;
        const float i = static_cast<float>(p);
        // The strip moves left to reveal later pages, so this content position is negative while
        // the page itself sits at the opposite, positive x. With a width of 600, page 2 gets -(600
        // * 2) - 50 * 2 = -1300 and is placed at x = 1300.
        widget->pagePosition = -(w * i) - kPageGap * i;
        if (rect) rect->set_anchoredPosition({-widget->pagePosition, rect->anchoredPosition().y});
        if (widget->pageName) widget->pageName->text = page.pageName;
        if (widget->pageImage && page.pageFlag) widget->pageImage->sprite = page.pageFlag;
        widget->pageColor = page.pageColor;
        for (size_t j = 0; j < widget->slots.size(); ++j) {
            UIShopSlot* slot = widget->slots[j].get();
            if (!slot) continue;
            // Spare slots are hidden, as are those whose item is null: a widget of 9 slots with 7
            // items hides slots 7 and 8.
            if (j >= page.items.size() || !page.items[j]) {
                slot->gameObject()->SetActive(false);
                continue;
            }
            // The slot shows what the state already holds: owned, turned into a video item, counted.
            const std::shared_ptr<UIShopItem>& item = page.items[j];
            slot->InitalizeSlot(item);
            if (item->IsVideoItem() && item->videosWatched > 0)
                slot->SetWatchedVideosCount(item->videosWatched);
            if (item->unlocked) slot->VizualizeUnlock();
            // The back links let the slot reach its page and report to this shop as its owner.
            slot->page = widget;
            slot->shop = this;
        }
        widgets[p] = widget;
    }
}

void UIShop::SaveData() {
    for (int i = 0; i < static_cast<int>(state_.categories().size()); ++i) {
        // Skipping a category that was never loaded leaves its stored strings as they were.
        if (!state_.Loaded(i)) continue;
        const std::string& name = state_.categories()[static_cast<size_t>(i)].categoryName;
        const ShopState::SavedStrings strings = state_.Export(i);
        // Export must fill all four strings for a loaded category, as they are dereferenced
        // unchecked.
        PlayerPrefs::SetString(saved::kUnlockedPrefix + name, *strings.unlocked);
        PlayerPrefs::SetString(saved::kSelectedPrefix + name, *strings.selected);
        PlayerPrefs::SetString(saved::kPricesPrefix + name, *strings.prices);
        PlayerPrefs::SetString(saved::kVideosPrefix + name, *strings.videos);
    }
    PlayerPrefs::Save();
}

// ---------------------------------------------------------------------------------------------------
// Slots

std::vector<UIShopSlot*> UIShop::GetCategorySlots(int category, bool inactiveSlots) const {
    std::vector<UIShopSlot*> out;
    if (!state_.Loaded(category) || category >= static_cast<int>(pageWidgets_.size())) return out;
    for (const auto& page : pageWidgets_[static_cast<size_t>(category)]) {
        if (!page) continue;
        // inactiveSlots adds hidden slots to the shown ones; a slot without an item is left out
        // either way, so callers may read slot->item directly.
        for (const auto& slot : page->slots)
            if (slot && slot->item && (inactiveSlots || slot->IsShown())) out.push_back(slot.get());
    }
    return out;
}

std::vector<UIShopSlot*> UIShop::GetAllSlots(bool inactiveSlots) const {
    std::vector<UIShopSlot*> out;
    for (size_t i = 0; i < state_.categories().size(); ++i) {
        std::vector<UIShopSlot*> slots = GetCategorySlots(static_cast<int>(i), inactiveSlots);
        out.insert(out.end(), slots.begin(), slots.end());
    }
    return out;
}

std::vector<UIShopSlot*> UIShop::GetPageSlots(int category, int page) const {
    std::vector<UIShopSlot*> out;
    if (!state_.Loaded(category) || !state_.Page(category, page)) return out;
    const auto& widgets = pageWidgets_[static_cast<size_t>(category)];
    // The state can know a page whose widget could not be made; such a page gives an empty list.
    if (page >= static_cast<int>(widgets.size()) || !widgets[static_cast<size_t>(page)]) return out;
    for (const auto& slot : widgets[static_cast<size_t>(page)]->slots)
        if (slot && slot->item && slot->IsShown()) out.push_back(slot.get());
    return out;
}

UIShopSlot* UIShop::GetItemSlot(const std::string& itemName) const {
    // Searches in category, page and slot order, so when two shown items share a name the earlier
    // one wins.
    for (UIShopSlot* slot : GetAllSlots(false))
        if (slot->item->name == itemName) return slot;
    return nullptr;
}

UIShopSlot* UIShop::SlotOf(const UIShopItem* item) const {
    if (!item) return nullptr;
    auto* slot = dynamic_cast<UIShopSlot*>(item->usedSlot.get());
    // The item's link alone is not enough: the slot must still hold this very item and be shown,
    // otherwise the answer is null.
    return slot && slot->item.get() == item && slot->IsShown() ? slot : nullptr;
}
