// The shop's state and purchase rules on their own: no scene, no screen, a wallet of plain numbers.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "game/ui/ShopPurchaseRules.hpp"
#include "game/ui/ShopState.hpp"

using engine::Log;

namespace {

struct Wallet : ICurrency {
    int coins = 0;
    int GetMoneys(bool, MoneyType type) override { return type == MoneyType::MainCurrency ? coins : 0; }
    void AddMoneys(int value, MoneyType, float) override { coins += value; }
    void RemoveMoneys(int value, MoneyType, float) override { coins -= value; }
};

std::shared_ptr<UIShopItem> Item(const char* name, float weight = 0) {
    auto item = std::make_shared<UIShopItem>();
    item->name = name;
    item->weight = weight;
    return item;
}

// Boats: a default raft, two coin boats (prices 50, 80, 120), a video boat of 3 videos and level boats
// of levels 5 and 10. Suits: a default suit and one coin suit.
std::vector<ShopCategory> Catalogue() {
    ShopCategory boats;
    boats.categoryName = "Boats";
    ShopPage page;
    page.items = {Item("Raft"), Item("Dart", 5), Item("Duck", 1), Item("Gold"), Item("Star"), Item("Crown")};
    page.items[0]->selectedByDefault = true;
    page.items[3]->onlyForVideo = true;
    page.items[3]->requiredWatchedVideos = 3;
    page.items[4]->onlyForPassedLevel = true;
    page.items[4]->requiredLevelToPass = 5;
    page.items[5]->onlyForPassedLevel = true;
    page.items[5]->requiredLevelToPass = 10;
    page.price = {50, 80, 120};
    boats.pages.push_back(page);
    ShopCategory suits;
    suits.categoryName = "Suits";
    ShopPage suitPage;
    suitPage.items = {Item("Plain"), Item("Zebra")};
    suitPage.items[0]->selectedByDefault = true;
    suitPage.price = {40, 60};
    suits.pages.push_back(suitPage);
    return {boats, suits};
}

class ShopStateTest : public testing::Test {
protected:
    ShopState state{Catalogue(), false};
    Wallet wallet;
    ShopPurchaseRules rules{state, [this] { return &wallet; }};

    // Loads both categories from these strings of the boats (the suits from an empty store).
    std::string Load(const ShopState::SavedStrings& boats, int level = 1) {
        state.LoadCategory(1, {}, level);
        return state.LoadCategory(0, boats, level);
    }
    bool Owned(const char* name) const { return state.FindItem(name) && state.FindItem(name)->unlocked; }
};

}  // namespace

// Every way a random coin buy can be refused leaves the wallet, the price and the items as they were;
// the one that goes through charges the price shown before the buy and moves the price on.
TEST_F(ShopStateTest, ARandomBuyIsChargedOnlyWhenTheCoinsCoverThePrice) {
    struct Case {
        const char* what;
        int coins;
        bool getMoneys;
        bool ownEverything;
        bool noWallet;
        bool buys;
        int coinsAfter;
    } cases[] = {
        {"one coin short", 79, true, false, false, false, 79},
        {"no coins at all", 0, true, false, false, false, 0},
        {"exactly the price", 80, true, false, false, true, 0},
        {"more than the price", 500, true, false, false, true, 420},
        {"a video pays instead of coins", 0, false, false, false, true, 0},
        {"nothing left to draw", 500, true, true, false, false, 500},
        {"no wallet to pay from", 500, true, false, true, false, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = ShopState(Catalogue(), false);
        Load({});  // page 0 at price index 1: 80 coins
        if (c.ownEverything) {
            state.FindItem("Dart")->unlocked = true;
            state.FindItem("Duck")->unlocked = true;
        }
        wallet.coins = c.coins;
        ShopPurchaseRules buyer(state, [&]() -> ICurrency* { return c.noWallet ? nullptr : &wallet; });
        const std::vector<UIShopItem*> drawn = buyer.StartRandomBuy(0, 0, c.getMoneys, true);
        EXPECT_EQ(!drawn.empty(), c.buys);
        EXPECT_EQ(wallet.coins, c.coinsAfter);
        EXPECT_EQ(state.Page(0, 0)->currentPriceID, c.buys ? 2 : 1);
        if (!c.buys) continue;
        // The draw is over the locked coin items only, and the lightest wins, whatever the order.
        ASSERT_EQ(drawn.size(), 2u);
        for (UIShopItem* item : drawn)
            EXPECT_TRUE(item->IsCoinItem() && !item->unlocked) << item->name;
        EXPECT_EQ(ShopPurchaseRules::Winner(drawn)->name, "Duck");
    }
    // Bought out: the last price repeats, and the page is no longer worth a marker whatever the coins.
    state = ShopState(Catalogue(), false);
    Load({std::nullopt, std::nullopt, std::string("3,"), std::nullopt});
    wallet.coins = 1000;
    EXPECT_EQ(state.Page(0, 0)->GetActualPrice(), 120);
    EXPECT_EQ(rules.GetAvailablePages(), 1);  // the suits' page (60) only
}

// A store written by an earlier catalogue: a selected or owned item that is gone, or a selection the
// player does not own, falls back to the category's default; the next save writes only what exists.
TEST_F(ShopStateTest, ASavedSelectionThatNoLongerExistsFallsBackToTheDefault) {
    struct Case {
        const char* what;
        const char* unlocked;
        const char* selected;
        const char* chosen;
        int warnings;
        const char* written;  // the owned list the next save writes
    } cases[] = {
        {"a removed boat", "Raft,Ghost,Duck,", "Ghost", "Raft", 1, "Raft,Duck,"},
        {"a boat not owned", "Raft,", "Duck", "Raft", 1, "Raft,"},
        {"a boat of the other category", "Raft,", "Plain", "Raft", 1, "Raft,"},
        {"an owned boat", "Raft,Ghost,Duck,", "Duck", "Duck", 0, "Raft,Duck,"},
        {"nothing stored", nullptr, nullptr, "Raft", 0, "Raft,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = ShopState(Catalogue(), false);
        ShopState::SavedStrings stored;
        if (c.unlocked) stored.unlocked = c.unlocked;
        if (c.selected) stored.selected = c.selected;
        const int before = Log::Count(Log::Level::Warning);
        const std::string chosen = Load(stored);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(Log::Count(Log::Level::Warning), before + c.warnings);
        ASSERT_TRUE(state.Select(state.FindItem(chosen)));
        const ShopState::SavedStrings saved = state.Export(0);
        EXPECT_EQ(saved.selected, chosen);
        EXPECT_EQ(saved.unlocked, c.written);
        EXPECT_EQ(state.FindItem("Ghost"), nullptr);
    }
}

// A level boat reached turns into a one-video boat at every load (never saved as such); one video then
// owns it, while the next level boat stays locked and the progress bar runs towards it.
TEST_F(ShopStateTest, ReachingALevelTurnsItsBoatIntoOneVideoAndTheBarRunsToTheNext) {
    struct Case {
        int level;
        bool starSwitched;
    } cases[] = {{4, false}, {5, true}, {9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        state = ShopState(Catalogue(), false);
        Load({}, c.level);
        UIShopItem* star = state.FindItem("Star");
        EXPECT_EQ(star->switchedFromLevelToVideo, c.starSwitched);
        EXPECT_EQ(star->IsVideoItem(), c.starSwitched);
        EXPECT_EQ(state.GetFirstLockedLevelItem()->name, c.starSwitched ? "Crown" : "Star");
        // Not buyable at random either way.
        for (UIShopItem* item : rules.Candidates(0, 0))
            EXPECT_NE(item->name, "Star");
        if (!c.starSwitched) {
            EXPECT_FALSE(rules.PassWatchedVideo(star));  // no videos for a level not reached
            continue;
        }
        EXPECT_EQ(state.Export(0).videos, "");  // the switch is made again at the next load, not stored
        EXPECT_TRUE(rules.PassWatchedVideo(star));
        EXPECT_EQ(rules.Unlock(star), "Boats");
        EXPECT_TRUE(Owned("Star"));
        EXPECT_FALSE(Owned("Crown"));
        // From level 5 (Star) to level 10 (Crown), at stage 9: (9 - 1 - 5) / 5.
        auto info = state.GetProgressInfoForCurrentLockedItem(9);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->levelItem->name, "Crown");
        EXPECT_FLOAT_EQ(info->currentProgress, 0.6f);
        EXPECT_FLOAT_EQ(info->progressToAddPerStage, 0.2f);
    }
    // A video boat counts its videos and completes on the last one; the count in between is saved.
    state = ShopState(Catalogue(), false);
    Load({std::nullopt, std::nullopt, std::nullopt, std::string("Gold&1,")});
    UIShopItem* gold = state.FindItem("Gold");
    EXPECT_FALSE(rules.PassWatchedVideo(gold));
    EXPECT_EQ(state.Export(0).videos, "Gold&2,");
    EXPECT_TRUE(rules.PassWatchedVideo(gold));
    EXPECT_EQ(state.Export(0).videos, "");
}
