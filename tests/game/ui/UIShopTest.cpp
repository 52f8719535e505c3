/*
 * Exercises the shop through its saved strings, its page prices and its ways to get an item:
 * coins, videos, reached levels and direct unlocks. Tests write PlayerPrefs first where a saved
 * state matters, because MakeShop is what loads it, and Restart loads it again from what the shop
 * saved. Boats is category 0 and Suits is category 1. A random buy plays a draw over many frames,
 * so tests run 400 frames before looking at the outcome. Coins, price index, ownership and stored
 * text are checked together, since a buy changes them as one step.
 */
#include <gtest/gtest.h>

#include "ShopFixture.hpp"
#include "engine/core/Log.hpp"
#include "game/ui/ShopSavedState.hpp"

using namespace engine;
using namespace shop_test;

namespace {

// The fallback text tells a key that was never written from one holding an empty string, which is
// a valid saved value for the watched videos.
std::string Stored(const std::string& key) {
    return PlayerPrefs::GetString(key, "<absent>");
}

}  // namespace

TEST_F(ShopTest, AFreshStoreOwnsAndWearsTheDefaultsAtPriceIndexOne) {
    MakeShop();
    EXPECT_TRUE(Owned("Raft"));
    EXPECT_TRUE(Owned("Plain"));
    EXPECT_FALSE(Owned("Dart"));
    EXPECT_EQ(shop->State().SelectedItem(0)->name, "Raft");
    EXPECT_EQ(shop->State().SelectedItem(1)->name, "Plain");
    EXPECT_TRUE(Slot("Raft")->selected);
    EXPECT_EQ(shop->State().Page(0, 0)->currentPriceID, 1);
    EXPECT_EQ(shop->State().Page(0, 1)->currentPriceID, 0);  // beyond the stored list: editor value
    EXPECT_EQ(shop->State().Page(0, 0)->GetActualPrice(), 80);
    // Selecting saved every loaded category in the written forms.
    EXPECT_EQ(Stored("ShopData_Boats"), "Raft,");
    EXPECT_EQ(Stored("SelectedShopSkin_Boats"), "Raft");
    // One price index per page, each followed by a comma, so a list that was cut off can be
    // recognised.
    EXPECT_EQ(Stored("ShopDataPrices_Boats"), "1,0,");
    EXPECT_EQ(Stored("ShopDataVideosWatched_Boats"), "");
    EXPECT_EQ(Stored("ShopData_Suits"), "Plain,");
    // The default item is the first one flagged, pages then items in order.
    EXPECT_EQ(shop->State().DefaultItemName(1), "Plain");
    // Left-over slots of a page widget stay hidden and out of every query.
    EXPECT_EQ(shop->GetPageSlots(0, 0).size(), 5u);
    EXPECT_EQ(shop->GetAllSlots(false).size(), 10u);
}

TEST_F(ShopTest, TheSavedStateRoundTripsThroughARestart) {
    MakeShop(1, 1000);
    // The second argument decides whether the item is also put on: Duck becomes the selected boat,
    // while Zebra is only owned and Plain stays selected.
    shop->BuyInstant("Duck", true, "random_currency");
    shop->BuyInstant("Zebra", false, "random_currency");
    Slot("Gold")->SetWatchedVideosCount(2);
    shop->State().Page(0, 0)->currentPriceID = 3;
    shop->SaveData();
    const std::vector<std::string> keys = {"ShopData_Boats", "SelectedShopSkin_Boats", "ShopDataPrices_Boats",
                                           "ShopDataVideosWatched_Boats", "ShopData_Suits"};
    // The strings before the restart are kept for comparison at the end, where loading must not
    // have changed or reordered them.
    std::vector<std::string> before;
    for (const auto& k : keys)
        before.push_back(Stored(k));
    EXPECT_EQ(before[0], "Raft,Duck,");
    EXPECT_EQ(before[1], "Duck");
    EXPECT_EQ(before[2], "3,0,");
    EXPECT_EQ(before[3], "Gold&2,");
    EXPECT_EQ(before[4], "Plain,Zebra,");

    Restart();
    EXPECT_TRUE(Owned("Duck"));
    EXPECT_TRUE(Owned("Zebra"));
    EXPECT_EQ(shop->State().SelectedItem(0)->name, "Duck");
    EXPECT_EQ(shop->State().SelectedItem(1)->name, "Plain");
    EXPECT_EQ(shop->State().Page(0, 0)->currentPriceID, 3);
    EXPECT_EQ(Slot("Gold")->item->videosWatched, 2);
    EXPECT_EQ(Slot("Gold")->videosText->text, "2/3");
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(Stored(keys[i]), before[i]) << keys[i];
}

// Damages one key at a time in an otherwise sound save. Only the value under that key may fall
// back to its default, and the log must name the key in exactly one warning.
TEST_F(ShopTest, AMalformedSavedValueFallsBackForItsKeyAloneWithOneLogLine) {
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"ShopData_Boats", "Raft,Duck"},               // truncated: no closing separator
        {"ShopData_Boats", "Raft,Du&ck,"},             // a separator inside a name
        {"SelectedShopSkin_Boats", ""},                // no name
        {"SelectedShopSkin_Boats", "Dart"},            // a skin the player does not own
        {"SelectedShopSkin_Boats", "Raft,Duck,"},      // a list where one name belongs
        {"ShopDataPrices_Boats", "2,x,"},              // not a number
        {"ShopDataPrices_Boats", "-1,"},               // a negative index would read before the prices
        {"ShopDataPrices_Boats", "99999999999,"},      // beyond 32 bits
        {"ShopDataVideosWatched_Boats", "Gold2,"},     // no "&"
        {"ShopDataVideosWatched_Boats", "Gold&2"},     // truncated
        {"ShopDataVideosWatched_Boats", "Gold&two,"},  // not a count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        // Called by hand for each case, because the framework runs it once per test and every case
        // needs a fresh scene and store.
        SetUp();
        // A sound state in every other key, which must survive.
        PlayerPrefs::SetString("ShopData_Boats", "Raft,Duck,");
        PlayerPrefs::SetString("SelectedShopSkin_Boats", "Duck");
        PlayerPrefs::SetString("ShopDataPrices_Boats", "2,0,");
        PlayerPrefs::SetString("ShopDataVideosWatched_Boats", "Gold&1,");
        PlayerPrefs::SetString("ShopData_Suits", "Plain,Camo,");
        // Written last, so it replaces the sound value of just this one key.
        PlayerPrefs::SetString(c.key, c.value);
        // Compared as a difference, as earlier cases have already added warnings of their own.
        const int warnings = Log::Count(Log::Level::Warning);
        MakeShop();
        EXPECT_EQ(Log::Count(Log::Level::Warning), warnings + 1);
        EXPECT_NE(Log::LastLine().find(c.key), std::string::npos) << Log::LastLine();
        const std::string key = c.key;
        const bool unlockedBad = key == "ShopData_Boats", selectedBad = key == "SelectedShopSkin_Boats";
        const bool pricesBad = key == "ShopDataPrices_Boats",
                   videosBad = key == "ShopDataVideosWatched_Boats";
        EXPECT_EQ(Owned("Duck"), !unlockedBad);
        // The selected boat also depends on the owned ones. If ShopData_Boats is damaged, Duck is
        // no longer owned and the stored selection Duck gives way to Raft, still with a single
        // warning in total.
        EXPECT_EQ(shop->State().SelectedItem(0)->name, unlockedBad || selectedBad ? "Raft" : "Duck");
        EXPECT_EQ(shop->State().Page(0, 0)->currentPriceID, pricesBad ? 1 : 2);
        EXPECT_EQ(Slot("Gold")->item->videosWatched, videosBad ? 0 : 1);
        EXPECT_TRUE(Owned("Camo"));  // the other category is untouched
        // The next save writes sound strings.
        shop->SaveData();
        // Parsing the saved strings again shows that the fallback values were written in a form
        // the next start accepts.
        EXPECT_TRUE(ShopSavedState::ParseNames(Stored("ShopData_Boats")));
        EXPECT_TRUE(ShopSavedState::ParseSelected(Stored("SelectedShopSkin_Boats")));
        EXPECT_TRUE(ShopSavedState::ParsePrices(Stored("ShopDataPrices_Boats")));
        EXPECT_TRUE(ShopSavedState::ParseVideos(Stored("ShopDataVideosWatched_Boats")));
    }
}

// The tolerant side of loading: unknown names and empty entries are skipped without a warning. A
// price list may lack its closing comma, which a list of names may not, and pages it does not
// reach keep their own index.
TEST_F(ShopTest, UnknownNamesAndShortPriceListsAreNotFaults) {
    PlayerPrefs::SetString("ShopData_Boats", "Raft,Ghost,,Duck,");
    PlayerPrefs::SetString("ShopDataPrices_Boats", "2");  // one page of two; the old single-value form
    PlayerPrefs::SetString("ShopDataVideosWatched_Boats", "Ghost&3,");
    PlayerPrefs::SetString("ShopDataPrices_Suits", "");  // empty: no page changes
    const int warnings = Log::Count(Log::Level::Warning);
    MakeShop();
    EXPECT_EQ(Log::Count(Log::Level::Warning), warnings);
    EXPECT_TRUE(Owned("Duck"));
    EXPECT_EQ(shop->State().Page(0, 0)->currentPriceID, 2);
    EXPECT_EQ(shop->State().Page(0, 1)->currentPriceID, 0);
    EXPECT_EQ(shop->State().Page(1, 0)->currentPriceID, 0);
}

// Needs no scene, as a page works out its price from its list and index alone. With three prices,
// index 2 is the last real step; index 3 still answers 120 but marks the page complete. An empty
// list gives price 0 and counts as complete.
TEST(ShopPagePrices, TheIndexWalksThePricesAndTheLastOneRepeats) {
    struct Case {
        std::vector<int> prices;
        int index;
        int price;
        bool complete;
    } cases[] = {
        {{50, 80, 120}, 0, 50, false},
        {{50, 80, 120}, 1, 80, false},
        {{50, 80, 120}, 2, 120, false},
        {{50, 80, 120}, 3, 120, true},
        {{50, 80, 120}, 40, 120, true},
        {{100, 200}, 3, 200, true},
        {{}, 0, 0, true},
    };
    for (const Case& c : cases) {
        ShopPage page;
        page.price = c.prices;
        page.currentPriceID = c.index;
        EXPECT_EQ(page.GetActualPrice(), c.price) << c.index;
        EXPECT_EQ(page.PageComplete(), c.complete) << c.index;
    }
}

// The comparison is strict: with 80 coins only the page asking 60 counts, and the one asking 80
// joins at 81.
TEST_F(ShopTest, AvailablePagesCountOnlyPricesStrictlyBelowTheCoins) {
    MakeShop();
    // Boats page 0 asks 80, the epic page is hidden, Suits page 0 asks 60.
    struct Case {
        int coins;
        int pages;
    } cases[] = {{0, 0}, {60, 0}, {61, 1}, {80, 1}, {81, 2}};
    for (const Case& c : cases) {
        wallet->moneys = c.coins;
        EXPECT_EQ(shop->Rules().GetAvailablePages(), c.pages) << c.coins;
    }
    // A page whose prices are used up is no longer worth buying from, whatever the balance.
    wallet->moneys = 100000;
    // Index 3 is past the three prices of this page, so only the Suits page is left.
    shop->State().Page(0, 0)->currentPriceID = 3;
    EXPECT_EQ(shop->Rules().GetAvailablePages(), 1);
}

TEST_F(ShopTest, TheLightestItemIsBoughtFirstWhateverTheHighlightShowed) {
    MakeShop(1, 1000);
    std::vector<UIShopItem*> items = {Slot("Dart")->item.get(), Slot("Duck")->item.get(),
                                      Slot("Raft")->item.get()};
    // Duck comes before Raft in the vector, so on equal weight the result shows that a later item
    // does not displace an earlier one.
    Slot("Raft")->item->weight = 1;  // a tie keeps the earlier item
    EXPECT_EQ(ShopState::GetSlotByWeightPriority(items), Slot("Duck")->item.get());
    shop->Buy();
    // The draw is in progress as soon as Buy returns; 400 frames are enough to see it through.
    EXPECT_TRUE(shop->isRunning());
    Frames(400);
    EXPECT_FALSE(shop->isRunning());
    EXPECT_TRUE(Owned("Duck"));
    EXPECT_FALSE(Owned("Dart"));
    EXPECT_EQ(shop->State().SelectedItem(0)->name, "Duck");
}

// The level itself counts as reached: at stage 4 the item still shows its LVL5 label, and at stage
// 5 it already asks for one video. Switching only changes how it can be obtained and does not
// unlock it.
TEST_F(ShopTest, LevelItemsTurnIntoOneVideoItemsOnceTheirLevelIsReached) {
    struct Case {
        int stage;
        bool converted;
    } cases[] = {{4, false}, {5, true}, {9, true}};
    for (const Case& c : cases) {
        SetUp();
        MakeShop(c.stage);
        const UIShopItem& star = *Slot("Star")->item;
        EXPECT_EQ(star.onlyForVideo, c.converted) << c.stage;
        EXPECT_EQ(star.onlyForPassedLevel, !c.converted) << c.stage;
        EXPECT_EQ(star.switchedFromLevelToVideo, c.converted) << c.stage;
        EXPECT_EQ(star.requiredWatchedVideos, c.converted ? 1 : 0) << c.stage;
        EXPECT_EQ(Slot("Star")->videoFlagGroup->gameObject()->activeSelf(), c.converted);
        EXPECT_EQ(Slot("Star")->levelRequiredGroup->gameObject()->activeSelf(), !c.converted);
        if (!c.converted) {
            EXPECT_EQ(Slot("Star")->levelRequiredText->text, "LVL5");
        }
        EXPECT_FALSE(star.unlocked);
    }
    // An owned level item stays what it is.
    SetUp();
    // Stored before MakeShop, so the item is already owned when the level check runs, and stage 8
    // must leave it alone.
    PlayerPrefs::SetString("ShopData_Boats", "Raft,Star,");
    MakeShop(8);
    EXPECT_FALSE(Slot("Star")->item->switchedFromLevelToVideo);
}

TEST_F(ShopTest, LevelProgressRunsFromTheLastReachedLevelToTheNext) {
    MakeShop(8);  // Star (level 5) switched; Crown (level 10) remains
    EXPECT_EQ(shop->State().GetFirstLockedLevelItem(), Slot("Crown")->item.get());
    auto info = shop->State().GetProgressInfoForCurrentLockedItem(8);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->levelItem, Slot("Crown")->item.get());
    // From level 5 to level 10 are five steps, so each stage adds 1/5 = 0.2. At stage 8 the
    // progress starts at 0.4, and one more step makes (8 - 5) / 5 = 0.6.
    EXPECT_FLOAT_EQ(info->currentProgress, 0.4f);
    EXPECT_FLOAT_EQ(info->progressToAddPerStage, 0.2f);
    SetUp();
    // Stage 12 is past both level items, so none is left locked and there is no progress to
    // report.
    MakeShop(12);
    EXPECT_EQ(shop->State().GetFirstLockedLevelItem(), nullptr);
    EXPECT_FALSE(shop->State().GetProgressInfoForCurrentLockedItem(12));
}

TEST_F(ShopTest, VideoItemsCountTheirVideosAcrossARestart) {
    MakeShop();
    UIShopSlot* gold = Slot("Gold");
    EXPECT_EQ(gold->videosText->text, "0/3");
    shop->WatchItemVideo(gold);  // no ad service in this scene: the reward comes at once
    shop->WatchItemVideo(gold);
    EXPECT_EQ(gold->videosText->text, "2/3");
    EXPECT_EQ(Stored("ShopDataVideosWatched_Boats"), "Gold&2,");
    // Two of three videos are in the store at this point; the third, after the restart, has to
    // complete the count and unlock the item.
    Restart();
    gold = Slot("Gold");
    EXPECT_EQ(gold->videosText->text, "2/3");
    EXPECT_FALSE(gold->item->unlocked);
    shop->WatchItemVideo(gold);
    EXPECT_TRUE(Owned("Gold"));
    EXPECT_EQ(shop->State().SelectedItem(0)->name, "Gold");
    // Complete: nothing more to count.
    EXPECT_EQ(Stored("ShopDataVideosWatched_Boats"), "");
    EXPECT_EQ(SkinEvents().back(), "weapon_skin gold boats specific_ads");
    // The count is gone from the store by now, so ownership has to come from the saved list of
    // names.
    Restart();
    EXPECT_TRUE(Owned("Gold"));
}

TEST_F(ShopTest, AFailedVideoCountsNothing) {
    AdBehaviour none;
    // A fill rate of 0 means the ad service is there but has no video to show, unlike the tests
    // without a service, where the reward comes at once.
    none.fillRate = 0;
    AdMediation::SetBehaviour(none);
    GameObject* ads = GameObject::Create("ADManager");
    // Inactive until the unit id is set, so the manager does not wake up without it.
    ads->SetActive(false);
    ads->AddComponent<ADManager>()->androidRewardedAdUnitId = "unit";
    ads->SetActive(true);
    MakeShop(1, 0);
    shop->WatchItemVideo(Slot("Gold"));
    EXPECT_EQ(Slot("Gold")->item->videosWatched, 0);
    // Without a reward, neither the draw nor the price step may happen, and the shop must not stay
    // in its running state. The coin reward below is held back in the same way.
    shop->GetSkinForADVideo();
    Frames(200);
    EXPECT_EQ(shop->State().Page(0, 0)->currentPriceID, 1);
    EXPECT_FALSE(shop->isRunning());
    shop->GetMoneysForADVideo();
    EXPECT_EQ(Coins(), 0);
}

TEST_F(ShopTest, RandomBuysNeverPickAnOwnedItemAndChargeOncePerBuy) {
    MakeShop(1, 1000);
    int coins = Coins();
    std::vector<int> paid;
    for (int buy = 0; buy < 3; ++buy) {
        // Counts the owned items before and after each buy. A draw that hit an owned item would
        // charge coins without raising the count.
        int before = 0;
        for (UIShopSlot* s : shop->GetCategorySlots(0, false))
            before += s->item->unlocked;
        shop->Buy();
        Frames(400);
        int after = 0;
        for (UIShopSlot* s : shop->GetCategorySlots(0, false))
            after += s->item->unlocked;
        paid.push_back(coins - Coins());
        coins = Coins();
        // The third buy finds no locked coin item: nothing happens, nothing is charged.
        EXPECT_EQ(after - before, buy < 2 ? 1 : 0) << buy;
    }
    // The page starts at index 1, so the two buys cost 80 and 120 and leave the index at 3.
    EXPECT_EQ(paid, (std::vector<int>{80, 120, 0}));
    EXPECT_TRUE(Owned("Dart") && Owned("Duck"));
    EXPECT_FALSE(Owned("Gold") || Owned("Star"));  // video and level items are never bought at random
    EXPECT_EQ(shop->State().Page(0, 0)->currentPriceID, 3);
    // Duck is drawn before Dart because it has the lower weight. The third attempt sends no event.
    EXPECT_EQ(SkinEvents(), (std::vector<std::string>{"weapon_skin duck boats random_currency",
                                                      "weapon_skin dart boats random_currency"}));
}

TEST_F(ShopTest, ACoinBuyWithTooFewCoinsChangesNothing) {
    MakeShop(1, 79);  // the page asks 80
    // Kept to show that a refused buy leaves the stored list as it was, not just the coins.
    const std::string before = Stored("ShopData_Boats");
    shop->Buy();
    Frames(400);
    EXPECT_EQ(Coins(), 79);
    EXPECT_FALSE(shop->isRunning());
    EXPECT_EQ(shop->State().Page(0, 0)->currentPriceID, 1);
    EXPECT_FALSE(Owned("Dart") || Owned("Duck"));
    EXPECT_EQ(Stored("ShopData_Boats"), before);
    EXPECT_TRUE(SkinEvents().empty());
    // Exactly the price buys.
    wallet->moneys = 80;
    shop->Buy();
    Frames(400);
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(Owned("Duck"));
}

// The reward comes at once, as this scene has no ad service. The price index moves from 1 to 2
// although no coin was spent, so a skin from a video makes the next coin buy dearer.
TEST_F(ShopTest, AVideoSkinAdvancesThePriceLikeACoinBuyAndVideoCoinsPay200) {
    MakeShop(1, 0);
    shop->GetSkinForADVideo();
    Frames(400);
    EXPECT_TRUE(Owned("Duck"));
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(shop->State().Page(0, 0)->currentPriceID, 2);
    EXPECT_EQ(SkinEvents().back(), "weapon_skin duck boats random_ads");
    shop->GetMoneysForADVideo();
    EXPECT_EQ(Coins(), ShopPurchaseRules::kVideoCoins);
}

// The video skin's page sold out while the video played (the lottery gave its last boat): the buy
// finds nothing to draw, and the shop must not stay locked.
TEST_F(ShopTest, AVideoSkinOnASoldOutPageGivesTheControlsBack) {
    MakeShop(1, 0);
    // These direct unlocks empty the page of items that can be drawn, yet leave its price index at
    // 1, as the last check confirms.
    shop->BuyInstant("Dart", false, "random_ads");
    shop->BuyInstant("Duck", false, "random_ads");
    shop->GetSkinForADVideo();  // no ad service in this scene: the reward comes at once
    // Two frames are enough, because with nothing to draw there is no animation to wait for and
    // the controls must come back right away.
    Frames(2);
    EXPECT_FALSE(shop->isRunning());
    EXPECT_TRUE(shop->Bound().exitButton->interactable);
    EXPECT_EQ(shop->State().Page(0, 0)->currentPriceID, 1);
}

TEST_F(ShopTest, DirectUnlocksForTheOtherRewardScreens) {
    MakeShop();
    // Both calls must be ignored without sending an event: one name is in no category and the
    // other item is already owned.
    shop->BuyInstant("Ghost", true, "random_ads");  // unknown
    shop->BuyInstant("Raft", true, "random_ads");   // already owned
    EXPECT_TRUE(SkinEvents().empty());
    shop->BuyInstant("Zebra", true, "random_ads");
    EXPECT_TRUE(Owned("Zebra"));
    EXPECT_EQ(shop->State().SelectedItem(1)->name, "Zebra");
    EXPECT_EQ(Stored("SelectedShopSkin_Suits"), "Zebra");
    // Any locked item of the category, whatever its kind, by weight.
    Slot("Epic")->item->weight = -1;
    shop->BuyInstantRandom(false, 0, "random_ads");
    EXPECT_TRUE(Owned("Epic"));
    EXPECT_EQ(shop->State().SelectedItem(0)->name, "Raft");  // not selected
    // The lottery draws among owned skins, minus its bans.
    EXPECT_EQ(shop->State().GetRandomSlot(1, {"Plain", "Zebra"}), nullptr);
    EXPECT_EQ(shop->State().GetRandomSlot(1, {"Plain"}), Slot("Zebra")->item.get());
    // Extra data -1 is the category index.
    EXPECT_EQ(Slot("Zebra")->item->GetAdditionalData<int>(-1), 1);
    EXPECT_EQ(Slot("Zebra")->item->GetAdditionalData<int>(3), 0);  // outside the list: nothing
}

// Builds a shop with no categories by hand instead of through MakeShop. The calls in the middle
// have no check after each one: the test is that every control gets past the empty lists,
// including a category index that does not exist.
TEST_F(ShopTest, AShopWithNothingToSellOpensAndIgnoresEveryControl) {
    canvasGo = GameObject::Create<RectTransform>("Canvas");
    canvasGo->AddComponent<engine::ui::Canvas>();
    GameObject* go = GameObject::Create<RectTransform>("UIShop", canvasGo->transform());
    go->SetActive(false);
    shop = go->AddComponent<UIShop>();
    UIShop::Widgets widgets;
    widgets.pagePrefab = BarePage;
    shop->Bind(std::move(widgets));
    // Loaded while the object is still inactive, so the shop has its (empty) state before it wakes
    // up.
    shop->PreloadAllCategories(1);
    go->SetActive(true);
    Frames(2);
    shop->Buy();
    shop->NextPage();
    shop->PreviousPage();
    shop->SwipePage(1);
    shop->GetSkinForADVideo();
    shop->GetMoneysForADVideo();
    shop->BuyInstant("Raft", true, "random_ads");
    shop->BuyInstantRandom(true, 0, "random_ads");
    shop->ChangeCategory(2, false);
    shop->SaveData();
    Frames(2);
    EXPECT_EQ(shop->Rules().GetAvailablePages(), 0);
    EXPECT_EQ(shop->State().GetRandomSlot(0, {}), nullptr);
    EXPECT_TRUE(SkinEvents().empty());
    // Leaving must work as well; the object is inactive as soon as the call returns, with no frame
    // in between.
    shop->ExitShop();
    EXPECT_FALSE(go->activeSelf());
}
