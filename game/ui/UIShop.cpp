#include "game/ui/UIShop.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/Extensions.hpp"
#include "game/core/SavedValues.hpp"
#include "game/ui/ShopSavedState.hpp"

using engine::Log;
using engine::PlayerPrefs;
namespace saved = ShopSavedState;

int UIShop::ShopPage::GetActualPrice() const {
    if (price.empty()) return 0;
    const int last = static_cast<int>(price.size()) - 1;
    return price[static_cast<size_t>(std::clamp(currentPriceID, 0, last))];
}

ICurrency* UIShop::Currency() const {
    return dynamic_cast<ICurrency*>(currencyInterface.get());
}

std::string UIShop::DefaultItemName(int category) const {
    if (!ValidCategory(category)) return {};
    for (const ShopPage& page : categories[static_cast<size_t>(category)].pages)
        for (const auto& item : page.items)
            if (item && item->selectedByDefault) return item->name;
    return {};
}

// ---------------------------------------------------------------------------------------------------
// Loading

void UIShop::PreloadAllCategories(int stage) {
    CreateCategoryTabs();
    for (int i = static_cast<int>(categories.size()) - 1; i >= 0; --i) {
        const std::string name = categories[static_cast<size_t>(i)].categoryName;
        const std::string fallback = DefaultItemName(i);
        const std::string key = saved::kUnlockedPrefix + name;
        std::string unlocked = fallback;
        bool refused = false;
        if (PlayerPrefs::HasKey(key)) {
            std::string stored = SavedValues::String(key, fallback);
            refused = !saved::ParseNames(stored);
            if (!refused)
                unlocked = stored;
            else
                Log::Warning("Shop: the saved value of \"", key,
                             "\" is not a list of item names; the category starts from its default items");
        }
        LoadCategory(i, unlocked, stage);
        // With the owned list refused, a selection among the lost items falls back with it, unsaid.
        ReadSavedSelection(i, refused);
    }
    RunPreviewAnimation();
    if (GetAvailablePages() > 0) EnableShopButtonMarker(true);
}

// Selects the stored selection of a category, or its default item when the stored name is not an item
// the player owns there (a hand-edited or outdated store must not dress the player in a locked skin).
void UIShop::ReadSavedSelection(int category, bool quiet) {
    const ShopCategory& c = categories[static_cast<size_t>(category)];
    const std::string fallback = DefaultItemName(category);
    const std::string key = saved::kSelectedPrefix + c.categoryName;
    std::string chosen = fallback;
    if (PlayerPrefs::HasKey(key)) {
        std::optional<std::string> stored = saved::ParseSelected(SavedValues::String(key, fallback));
        bool owned = false;
        if (stored)
            for (UIShopSlot* slot : GetCategorySlots(category, false))
                if (slot->item->name == *stored) {
                    owned = slot->item->unlocked;
                    break;
                }
        if (owned)
            chosen = *stored;
        else if (!quiet)
            Log::Warning("Shop: the saved value of \"", key,
                         "\" names no owned item of the category; its default item is selected");
    }
    for (UIShopSlot* slot : GetCategorySlots(category, false))
        if (slot->item->name == chosen) {
            SelectItem(slot);
            return;
        }
}

void UIShop::CreatePages(int category) {
    ShopCategory& c = categories[static_cast<size_t>(category)];
    for (size_t p = 0; p < c.pages.size(); ++p) {
        ShopPage& page = c.pages[p];
        if (page.pageUI) continue;
        UIShopPage* widget =
            pagePrefab ? pagePrefab(pagesRect.get(), static_cast<int>(page.items.size())) : nullptr;
        if (!widget) {
            Log::Error("Shop: no page widget for page ", p, " of category \"", c.categoryName, "\"");
            continue;
        }
        if (widget->slots.size() < page.items.size())
            Log::Error("Shop: the page widget of page ", p, " of \"", c.categoryName, "\" holds ",
                       widget->slots.size(), " slots for ", page.items.size(), " items");
        auto* rect = widget->gameObject()->transformAs<engine::ui::RectTransform>();
        const float w = rect ? rect->rect().width : 0;
        const float i = static_cast<float>(p);
        widget->pagePosition = -(w * i) - kPageGap * i;
        if (rect) rect->set_anchoredPosition({-widget->pagePosition, rect->anchoredPosition().y});
        if (widget->pageName) widget->pageName->text = page.pageName;
        if (widget->pageImage && page.pageFlag) widget->pageImage->sprite = page.pageFlag;
        widget->pageColor = page.pageColor;
        for (size_t j = 0; j < widget->slots.size(); ++j) {
            UIShopSlot* slot = widget->slots[j].get();
            if (!slot) continue;
            if (j >= page.items.size() || !page.items[j]) {
                slot->gameObject()->SetActive(false);
                continue;
            }
            slot->InitalizeSlot(std::make_shared<UIShopItem>(*page.items[j]));
            slot->page = widget;
            slot->shop = this;
        }
        page.pageUI = widget;
    }
}

void UIShop::LoadCategory(int categoryIndex, const std::string& unlockedItems, int currentLevel) {
    if (!ValidCategory(categoryIndex)) return;
    ShopCategory& c = categories[static_cast<size_t>(categoryIndex)];
    if (c.categoryLoaded) return;
    c.categoryLoaded = true;
    CreatePages(categoryIndex);
    ImportShopData(unlockedItems, categoryIndex);
    UpdateLevelItemsToVideo(categoryIndex, currentLevel);
    ImportPagesPrices(categoryIndex);
    ImportVideosWatched(categoryIndex);
}

void UIShop::ImportShopData(const std::string& data, int category) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= data.size()) {
        size_t at = data.find(',', start);
        if (at == std::string::npos) at = data.size();
        if (at > start) names.push_back(data.substr(start, at - start));
        start = at + 1;
    }
    for (UIShopSlot* slot : GetCategorySlots(category, false))
        if (std::find(names.begin(), names.end(), slot->item->name) != names.end()) {
            slot->item->unlocked = true;
            slot->VizualizeUnlock();
        }
}

void UIShop::UpdateLevelItemsToVideo(int category, int currentLevel) {
    for (UIShopSlot* slot : GetCategorySlots(category, false)) {
        UIShopItem& item = *slot->item;
        if (item.unlocked || !item.onlyForPassedLevel || item.requiredLevelToPass > currentLevel) continue;
        item.onlyForPassedLevel = false;
        item.switchedFromLevelToVideo = true;
        item.onlyForVideo = true;
        item.requiredWatchedVideos = 1;
        slot->EnableVideoFlag();
        slot->EnableLevelFlag(false);
    }
}

void UIShop::ImportPagesPrices(int category) {
    ShopCategory& c = categories[static_cast<size_t>(category)];
    const std::string key = saved::kPricesPrefix + c.categoryName;
    std::string value = SavedValues::String(key, saved::kDefaultPrices);
    if (value.empty()) return;
    std::optional<std::vector<int>> indices = saved::ParsePrices(value);
    if (!indices) {
        Log::Warning("Shop: the saved value of \"", key,
                     "\" is not a list of price indices; the category's pages start from their first prices");
        indices = saved::ParsePrices(saved::kDefaultPrices);
    }
    for (size_t i = 0; i < c.pages.size() && i < indices->size(); ++i) {
        // One past the last price is a page bought out.
        const int end = static_cast<int>(c.pages[i].price.size());
        c.pages[i].currentPriceID = static_cast<int>(
            SavedValues::Checked(key, "page " + std::to_string(i), (*indices)[i], 0, 0, end));
    }
}

void UIShop::ImportVideosWatched(int category) {
    const ShopCategory& c = categories[static_cast<size_t>(category)];
    const std::string key = saved::kVideosPrefix + c.categoryName;
    std::optional<std::vector<saved::WatchedCount>> counts = saved::ParseVideos(SavedValues::String(key, ""));
    if (!counts) {
        Log::Warning("Shop: the saved value of \"", key,
                     "\" is not a list of watched videos; the category's video items start from 0");
        return;
    }
    std::vector<UIShopSlot*> slots = GetCategorySlots(category, false);
    for (const auto& [name, count] : *counts)
        for (UIShopSlot* slot : slots)
            if (slot->item->name == name) {
                const int required = std::max(0, slot->item->requiredWatchedVideos);
                slot->SetWatchedVideosCount(
                    static_cast<int>(SavedValues::Checked(key, "videos of " + name, count, 0, 0, required)));
                break;
            }
}

// ---------------------------------------------------------------------------------------------------
// Saving

std::string UIShop::ExportShopData(int categoryIndex) const {
    std::vector<std::string> names;
    for (UIShopSlot* slot : GetCategorySlots(categoryIndex, false))
        if (slot->item->unlocked) names.push_back(slot->item->name);
    return saved::WriteNames(names);
}

std::string UIShop::ExportSelected(int categoryIndex) const {
    std::string name = shareCategoriesSelectedItem
                           ? (sharedSelectedItem ? sharedSelectedItem->name : std::string())
                           : categories[static_cast<size_t>(categoryIndex)].selectedItem;
    // A category with no selection yet keeps a sound value: its default item.
    return name.empty() ? DefaultItemName(categoryIndex) : name;
}

std::string UIShop::ExportPagesPrices(int category) const {
    std::vector<int> indices;
    for (const ShopPage& page : categories[static_cast<size_t>(category)].pages)
        indices.push_back(page.currentPriceID);
    return saved::WritePrices(indices);
}

std::string UIShop::ExportSkinsWatchedVideos(int category) const {
    std::vector<saved::WatchedCount> counts;
    for (UIShopSlot* slot : GetCategorySlots(category, false)) {
        const UIShopItem& item = *slot->item;
        if (item.onlyForVideo && item.videosWatched != 0 && item.videosWatched != item.requiredWatchedVideos)
            counts.emplace_back(item.name, item.videosWatched);
    }
    return saved::WriteVideos(counts);
}

void UIShop::SaveData() {
    for (size_t i = 0; i < categories.size(); ++i) {
        const ShopCategory& c = categories[i];
        if (!c.categoryLoaded) continue;
        const int index = static_cast<int>(i);
        PlayerPrefs::SetString(saved::kUnlockedPrefix + c.categoryName, ExportShopData(index));
        PlayerPrefs::SetString(saved::kSelectedPrefix + c.categoryName, ExportSelected(index));
        PlayerPrefs::SetString(saved::kPricesPrefix + c.categoryName, ExportPagesPrices(index));
        PlayerPrefs::SetString(saved::kVideosPrefix + c.categoryName, ExportSkinsWatchedVideos(index));
    }
    PlayerPrefs::Save();
}

// ---------------------------------------------------------------------------------------------------
// Queries

std::vector<UIShopSlot*> UIShop::GetCategorySlots(int category, bool inactiveSlots) const {
    std::vector<UIShopSlot*> out;
    if (!ValidCategory(category)) return out;
    const ShopCategory& c = categories[static_cast<size_t>(category)];
    if (!c.categoryLoaded) return out;
    for (const ShopPage& page : c.pages) {
        if (!page.pageUI) continue;
        for (const auto& slot : page.pageUI->slots)
            if (slot && slot->item && (inactiveSlots || slot->IsShown())) out.push_back(slot.get());
    }
    return out;
}

std::vector<UIShopSlot*> UIShop::GetAllSlots(bool inactiveSlots) const {
    std::vector<UIShopSlot*> out;
    for (size_t i = 0; i < categories.size(); ++i) {
        std::vector<UIShopSlot*> slots = GetCategorySlots(static_cast<int>(i), inactiveSlots);
        out.insert(out.end(), slots.begin(), slots.end());
    }
    return out;
}

std::vector<UIShopSlot*> UIShop::GetPageSlots(int category, int page) const {
    std::vector<UIShopSlot*> out;
    if (!ValidCategory(category)) return out;
    const ShopCategory& c = categories[static_cast<size_t>(category)];
    if (page < 0 || page >= static_cast<int>(c.pages.size())) return out;
    const ShopPage& p = c.pages[static_cast<size_t>(page)];
    if (!p.pageUI) return out;
    for (const auto& slot : p.pageUI->slots)
        if (slot && slot->item && slot->IsShown()) out.push_back(slot.get());
    return out;
}

UIShopSlot* UIShop::GetItemSlot(const std::string& itemName) const {
    for (UIShopSlot* slot : GetAllSlots(false))
        if (slot->item->name == itemName) return slot;
    return nullptr;
}

int UIShop::GetItemCategoryIndex(const UIShopItem* item) const {
    if (!item) return -1;
    for (size_t i = 0; i < categories.size(); ++i)
        for (const ShopPage& page : categories[i].pages)
            for (const auto& listed : page.items)
                if (listed && listed->name == item->name) return static_cast<int>(i);
    return -1;
}

const UIShop::ShopCategory* UIShop::GetItemCategory(const UIShopItem* item) const {
    int index = GetItemCategoryIndex(item);
    return index < 0 ? nullptr : &categories[static_cast<size_t>(index)];
}

UIShop::ShopCategory& UIShop::GetActualCategory() {
    return categories.at(static_cast<size_t>(currentCategory));
}

UIShop::ShopPage& UIShop::GetActualPage() {
    return GetActualCategory().pages.at(static_cast<size_t>(currentPage));
}

UIShopSlot* UIShop::GetRandomSlot(int category, const std::vector<std::string>& bans) const {
    std::vector<UIShopSlot*> owned;
    for (UIShopSlot* slot : GetCategorySlots(category, false))
        if (slot->item->unlocked && std::find(bans.begin(), bans.end(), slot->item->name) == bans.end())
            owned.push_back(slot);
    if (owned.empty()) return nullptr;
    HC::Core::Extensions::Shuffle(owned, false);
    return owned.front();
}

UIShopSlot* UIShop::GetSlotByWeightPriority(const std::vector<UIShopSlot*>& slots) {
    UIShopSlot* best = nullptr;
    for (UIShopSlot* slot : slots)
        if (slot && (!best || slot->item->weight < best->item->weight)) best = slot;
    return best;
}

int UIShop::GetAvailablePages() const {
    ICurrency* wallet = Currency();
    const int coins = wallet ? wallet->GetMoneys(false, MoneyType::MainCurrency) : 0;
    int count = 0;
    for (const ShopCategory& c : categories) {
        if (!c.categoryLoaded) continue;
        for (const ShopPage& page : c.pages)
            if (page.buttonsType != ShopPage::ButtonsType::Hidden && page.GetActualPrice() < coins &&
                page.currentPriceID < static_cast<int>(page.price.size()))
                ++count;
    }
    return count;
}

namespace {

// The level slots of the loaded categories, by level, equal levels in slot order.
std::vector<UIShopSlot*> LevelSlots(const std::vector<UIShopSlot*>& all) {
    std::vector<UIShopSlot*> out;
    for (UIShopSlot* slot : all)
        if (slot->item->onlyForPassedLevel || slot->item->switchedFromLevelToVideo) out.push_back(slot);
    std::stable_sort(out.begin(), out.end(), [](UIShopSlot* a, UIShopSlot* b) {
        return a->item->requiredLevelToPass < b->item->requiredLevelToPass;
    });
    return out;
}

bool Remaining(const UIShopSlot* slot) {
    return !slot->item->unlocked && !slot->item->switchedFromLevelToVideo;
}

}  // namespace

UIShopSlot* UIShop::GetFirstLockedLevelItem() const {
    for (UIShopSlot* slot : LevelSlots(GetAllSlots(false)))
        if (Remaining(slot)) return slot;
    return nullptr;
}

std::optional<UIShop::LevelItemProgressInfo> UIShop::GetProgressInfoForCurrentLockedItem(
    int currentStage) const {
    std::vector<UIShopSlot*> slots = LevelSlots(GetAllSlots(false));
    int prev = 0;
    UIShopSlot* next = nullptr;
    for (UIShopSlot* slot : slots) {
        if (!Remaining(slot))
            prev = slot->item->requiredLevelToPass;
        else if (!next)
            next = slot;
    }
    if (!next) return std::nullopt;
    const int nextLevel = next->item->requiredLevelToPass;
    LevelItemProgressInfo info;
    info.levelItemSlot = next;
    info.currentProgress = prev == nextLevel ? 0.0f
                                             : engine::Mathf::Clamp01(engine::Mathf::InverseLerp(
                                                   static_cast<float>(prev), static_cast<float>(nextLevel),
                                                   static_cast<float>(currentStage - 1)));
    info.progressToAddPerStage = prev == nextLevel ? 0.0f : 1.0f / static_cast<float>(nextLevel - prev);
    return info;
}

void UIShop::UnlockAll() {
    for (UIShopSlot* slot : GetAllSlots(false))
        slot->item->UnlockSkin(true);
}

UIShopItem* UIShop::SelectedItem(int category) const {
    if (shareCategoriesSelectedItem) return sharedSelectedItem.get();
    if (!ValidCategory(category)) return nullptr;
    const std::string& name = categories[static_cast<size_t>(category)].selectedItem;
    for (UIShopSlot* slot : GetCategorySlots(category, false))
        if (slot->item->name == name) return slot->item.get();
    return nullptr;
}
