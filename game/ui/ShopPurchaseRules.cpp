/*
 * Decides what can be bought or won in the shop and moves the coins for it, working on a ShopState
 * it does not own. A random buy takes two further steps by the caller: StartRandomBuy charges and
 * returns the shuffled candidates, Winner picks one of them, and Unlock gives it out. The item
 * pointers handed around are borrowed from the state.
 */
#include "game/ui/ShopPurchaseRules.hpp"

#include "game/core/Extensions.hpp"

// The state is held by reference and must outlive this object. The wallet is a function called at
// each use, so it may appear or change later; without one, Coins gives 0.
ShopPurchaseRules::ShopPurchaseRules(ShopState& state, std::function<ICurrency*()> wallet)
    : state_(state), wallet_(std::move(wallet)) {}

ICurrency* ShopPurchaseRules::Wallet() const {
    return wallet_ ? wallet_() : nullptr;
}

int ShopPurchaseRules::Coins() const {
    ICurrency* wallet = Wallet();
    return wallet ? wallet->GetMoneys(false, MoneyType::MainCurrency) : 0;
}

// Only locked coin items qualify; those earned by videos or levels stay out of the random buy.
std::vector<UIShopItem*> ShopPurchaseRules::Candidates(int category, int page) const {
    std::vector<UIShopItem*> out;
    for (UIShopItem* item : state_.PageItems(category, page))
        if (item->IsCoinItem() && !item->unlocked) out.push_back(item);
    return out;
}

bool ShopPurchaseRules::CoversPrice(int category, int page) const {
    const ShopPage* p = state_.Page(category, page);
    return p && Coins() >= p->GetActualPrice();
}

std::vector<UIShopItem*> ShopPurchaseRules::StartRandomBuy(int category, int page, bool getMoneys,
                                                           bool changePrice) {
    std::vector<UIShopItem*> candidates = Candidates(category, page);
    ShopPage* p = state_.Page(category, page);
    if (!p || candidates.empty()) return {};
    // The buy button only lets a player buy what they can pay for; a call that gets here anyway (a
    // stale button, a script) must not leave the wallet below zero for a skin.
    ICurrency* wallet = Wallet();
    if (getMoneys && (!wallet || !CoversPrice(category, page))) return {};
    HC::Core::Extensions::Shuffle(candidates, false);
    // Charged before the price step advances, so the player pays the amount CoversPrice has just
    // checked.
    if (getMoneys) wallet->RemoveMoneys(p->GetActualPrice(), MoneyType::MainCurrency, 1.0f);
    if (changePrice) ++p->currentPriceID;
    return candidates;
}

UIShopItem* ShopPurchaseRules::Winner(const std::vector<UIShopItem*>& candidates) {
    return ShopState::GetSlotByWeightPriority(candidates);
}

// Unlike Candidates, this takes locked items of every unlock kind, from all pages of the category.
std::vector<UIShopItem*> ShopPurchaseRules::LockedItems(int category) const {
    std::vector<UIShopItem*> locked;
    for (UIShopItem* item : state_.Items(category))
        if (!item->unlocked) locked.push_back(item);
    HC::Core::Extensions::Shuffle(locked, false);
    return locked;
}

// Null means the name is unknown or its item is already unlocked.
UIShopItem* ShopPurchaseRules::LockedItem(const std::string& name) const {
    for (int c = 0; c < static_cast<int>(state_.categories().size()); ++c)
        for (UIShopItem* item : state_.Items(c))
            if (!item->unlocked && item->name == name) return item;
    return nullptr;
}

std::string ShopPurchaseRules::Unlock(UIShopItem* item) {
    if (!item) return {};
    item->UnlockSkin(true);
    const ShopCategory* category = state_.GetItemCategory(item);
    return category ? category->categoryName : std::string();
}

void ShopPurchaseRules::AddVideoCoins() {
    if (ICurrency* wallet = Wallet()) wallet->AddMoneys(kVideoCoins, MoneyType::MainCurrency, 1.0f);
}

// Counts one video and tells whether the item is now earned; unlocking is left to the caller. With
// 3 required and 1 watched, the next call gives false and the one after it true.
bool ShopPurchaseRules::PassWatchedVideo(UIShopItem* item) {
    if (!item || item->unlocked || !item->IsVideoItem()) return false;
    ++item->videosWatched;
    return item->videosWatched >= item->requiredWatchedVideos;
}

int ShopPurchaseRules::GetAvailablePages() const {
    // Read once, and each page is judged alone against it: with 500 coins, two open pages at 300
    // both count.
    const int coins = Coins();
    int count = 0;
    for (const ShopCategory& c : state_.categories()) {
        if (!c.categoryLoaded) continue;
        for (const ShopPage& page : c.pages)
            if (page.buttonsType != ShopPage::ButtonsType::Hidden && page.GetActualPrice() < coins &&
                !page.PageComplete())
                ++count;
    }
    return count;
}
