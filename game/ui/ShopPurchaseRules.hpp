#pragma once
// How a shop item may become owned, over the wallet and the shop's state, without the screen: what a
// random buy on a page draws from, what it charges and when it is refused, which candidate wins, the
// coins a video pays, a video item's count, and which pages are worth a marker on the shop button.
// The screen plays the animations around these rules and shows their results.
#include <functional>
#include <string>
#include <vector>

#include "game/core/MoneyType.hpp"
#include "game/ui/ShopState.hpp"

class ShopPurchaseRules {
public:
    // Coins paid for a rewarded video on a page that offers them.
    static constexpr int kVideoCoins = 200;

    // `wallet` finds the wallet when a rule needs it (null: no wallet, no coins).
    ShopPurchaseRules(ShopState& state, std::function<ICurrency*()> wallet);

    ICurrency* Wallet() const;
    // The main currency's balance; 0 without a wallet.
    int Coins() const;

    // The locked coin items of a page, in slot order: what a random buy there draws from.
    std::vector<UIShopItem*> Candidates(int category, int page) const;
    // The balance covers the page's actual price (a balance equal to it buys).
    bool CoversPrice(int category, int page) const;
    // Starts a random buy on a page: its candidates shuffled, the price charged (getMoneys, the price
    // before the index moves) and the page's price index moved on (changePrice). Empty, with nothing
    // charged or moved, when the page has nothing to buy or the coins do not cover a coin buy.
    std::vector<UIShopItem*> StartRandomBuy(int category, int page, bool getMoneys, bool changePrice);
    // The winner among a buy's candidates: the smallest weight (the shuffle breaks ties). Null for none.
    static UIShopItem* Winner(const std::vector<UIShopItem*>& candidates);

    // The locked items of a category, of any unlock kind, shuffled: a direct random unlock's draw.
    std::vector<UIShopItem*> LockedItems(int category) const;
    // The first locked item of the loaded categories with that name; null for an unknown or owned one.
    UIShopItem* LockedItem(const std::string& name) const;
    // Owns the item now (its slot shows the unlock) and gives its category's name, the unlock's rarity.
    std::string Unlock(UIShopItem* item);

    // Pays the coins of a rewarded video into the main currency.
    void AddVideoCoins();
    // Counts one video watched for a locked video item (nothing for any other); true when that
    // completes it (the caller then unlocks it). A count carried over from a catalogue that asked for fewer
    // videos completes it too.
    bool PassWatchedVideo(UIShopItem* item);

    // Pages of the loaded categories worth buying from: not Hidden, not bought out, and priced strictly
    // below the balance.
    int GetAvailablePages() const;

private:
    ShopState& state_;
    std::function<ICurrency*()> wallet_;
};
