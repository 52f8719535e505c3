// The tools collection, the keys bar, the chest room and the gifts, on small rigs of their own: saved
// strings, linked tools and the random prize; the chest room's odds by seeded statistics, one best prize
// a visit and two videos at most; keys counted per race and kept only after a win; the gifts' contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/race/Key.hpp"
#include "game/ui/ToolScreens.hpp"
#include "game/ui/UIChestRoom.hpp"
#include "game/ui/UIGift.hpp"
#include "game/ui/UIKeys.hpp"
#include "game/ui/UITools.hpp"
#include "support/GameFixture.hpp"

using namespace engine;
using Skin = UIToolObject::UISkinInfo;

namespace {

// Puts small tools collections, chest rooms, keys bars and gifts through their public calls and
// checks stored strings, coins and prizes. The parts meet in shared places: the live collection
// supplies locked skins as prizes, the wallet takes the coins, and PlayerPrefs carries keys and
// skins from one screen to the next. A test that wants a skin prize therefore builds its
// collection before the room or gift looks for one. Waiting is done by stepping frames, with ad
// videos cut to 0.2 s. Tools built by the helper own their first skin and start with the others
// locked.
std::shared_ptr<UIToolObject> Tool(const std::string& name, bool unlocked, std::vector<std::string> skins) {
    auto tool = std::make_shared<UIToolObject>();
    tool->name = name;
    tool->unlocked = unlocked;
    for (size_t i = 0; i < skins.size(); ++i) {
        auto skin = std::make_shared<Skin>();
        skin->skinName = skins[i];
        skin->unlocked = i == 0;
        tool->toolUpgrades.push_back(skin);
    }
    return tool;
}

class ToolsKeysTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        AdBehaviour quick;
        quick.videoLength = 0.2f;
        AdMediation::SetBehaviour(quick);
        // Adds a wallet only if none is live, because Coins() and the payouts go through the one
        // UserData::instance.
        if (!UserData::instance) GameObject::Create("Wallet")->AddComponent<UserData>();
    }
    void TearDown() override { GameTest::TearDown(); }

    UITools* MakeTools(std::vector<std::shared_ptr<UIToolObject>> tools) {
        auto* t = Screen<UITools>("UITools");
        // The tools go in before Initialize, which applies the stored strings to them. A test that
        // needs saved data must write it before calling this.
        t->SetTools(std::move(tools));
        t->Initialize();
        return t;
    }
    // Flag (owned) with three skins, Lamp (owned) with two, Kite (locked) with two.
    UITools* Standard() {
        return MakeTools({Tool("Flag", true, {"Classic", "Sunset", "Lagoon"}),
                          Tool("Lamp", true, {"Classic", "Ember"}),
                          Tool("Kite", false, {"Classic", "Comet"})});
    }
    UIChestRoom* MakeRoom() {
        auto* r = Screen<UIChestRoom>("UIChestRoom");
        UIChestRoom::Options options;
        // The single coin treasure makes each coin chest pay 50, so a total tells how many were
        // opened.
        options.chestTreasures = {{"Coins 50", nullptr, 50}};
        r->Bind({}, std::move(options));
        r->gameObject()->SetActive(true);
        r->gameObject()->SetActive(false);
        return r;
    }
    // Opens the room and waits until its chests may be opened.
    void OpenRoom(UIChestRoom* room) {
        room->OpenChestRoom(nullptr);
        Frames(100);
        // A fatal assertion leaves only this helper, not the test that called it, so a test
        // carries on after a failure here.
        ASSERT_TRUE(room->ready());
    }
    void OpenOne(UIChestRoom* room) {
        std::vector<UIChest*> closed = room->ClosedChests();
        ASSERT_FALSE(closed.empty());
        // The wait after opening lets the chest finish, so the next call finds a shorter closed
        // list and takes another chest.
        closed.front()->OpenChest();
        Frames(150);
    }
    int Coins() const { return UserData::instance->GetMoneys(false, MoneyType::MainCurrency); }
};

}  // namespace

// ---- the tools collection --------------------------------------------------------------------

TEST_F(ToolsKeysTest, ShaveKitOpensItsThreeLinkedTools) {
    // The link goes by name alone: all five tools start locked, and Scraper is there to show that
    // unrelated ones stay so.
    UITools* t = MakeTools({Tool("Shave Kit", false, {"Classic"}), Tool("Beard Shave", false, {"Classic"}),
                            Tool("Beard Spray", false, {"Classic"}), Tool("Brows Shave", false, {"Classic"}),
                            Tool("Scraper", false, {"Classic"})});
    t->UnlockTool("Shave Kit");
    for (const char* name : {"Shave Kit", "Beard Shave", "Beard Spray", "Brows Shave"})
        EXPECT_TRUE(t->GetTool(name)->unlocked) << name;
    EXPECT_FALSE(t->GetTool("Scraper")->unlocked);
}

TEST_F(ToolsKeysTest, SavedStringsFollowTheirFormatsAndComeBackInAFreshCollection) {
    UITools* t = Standard();
    t->UnlockSkin("Sunset", false);
    // Ember is owned but not worn, so it belongs in the unlocked list and not in the selected one.
    t->UnlockSkin("Ember", false);
    t->SelectSkin("Sunset");
    t->MarkAsNew(t->GetTool("Flag"));
    t->MarkAsNew(t->GetTool("Lamp"));
    t->SaveData();
    // "Classic" is never listed; Lamp wears skin 0 and is not listed; new tools end with ",".
    EXPECT_EQ(PlayerPrefs::GetString("UnlockedSkins"), "Sunset,Ember");
    EXPECT_EQ(PlayerPrefs::GetString("SelectedSkins"), "Sunset");
    EXPECT_EQ(PlayerPrefs::GetString("NewSkinAvailable"), "Flag,Lamp,");

    // The first collection is gone before the second is built from new tools, so what comes back
    // can only have come from PlayerPrefs.
    GameObject::DestroyImmediate(t->gameObject());
    UITools* again = Standard();
    EXPECT_TRUE(again->GetTool("Flag")->toolUpgrades[1]->unlocked);
    EXPECT_FALSE(again->GetTool("Flag")->toolUpgrades[2]->unlocked);
    // The selection is stored by skin name and turned back into an index: Sunset is skin 1 of
    // Flag.
    EXPECT_EQ(again->GetTool("Flag")->currentTool, 1);
    EXPECT_TRUE(again->GetTool("Lamp")->newSkins);
    EXPECT_EQ(again->UnlockedSkinsString(), "Sunset,Ember");
    EXPECT_EQ(again->SelectedSkinsString(), "Sunset");
    EXPECT_EQ(again->NewSkinsString(), "Flag,Lamp,");
}

TEST_F(ToolsKeysTest, ADamagedStringGivesThatListsDefaultsWithOneLogLineNamingItsKey) {
    // The skin lists put commas only between names, while the new-tools list ends each name with
    // one. The values break this in turn: an empty name, a trailing comma, a leading comma, a
    // control character and a missing final comma. The hex escape ends before the s, which is no
    // hex digit, so exactly one odd character stands inside Sunset.
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {{"UnlockedSkins", "Sunset,,Ember"},
                 {"UnlockedSkins", "Sunset,"},
                 {"SelectedSkins", ",Sunset"},
                 {"SelectedSkins", "Sun\x01set"},
                 {"NewSkinAvailable", "Flag"}};
    for (const Case& c : cases) {
        PlayerPrefs::DeleteAll();
        // Three good lists are stored first and one is then overwritten, so each case has a single
        // damaged list and the other two show that they are still read.
        PlayerPrefs::SetString("UnlockedSkins", "Ember");
        PlayerPrefs::SetString("SelectedSkins", "Ember");
        PlayerPrefs::SetString("NewSkinAvailable", "Lamp,");
        PlayerPrefs::SetString(c.key, c.value);
        // The log's count runs on across cases, so only the difference is meaningful.
        const int before = Log::Count(Log::Level::Warning);
        UITools* t = Standard();
        EXPECT_EQ(Log::Count(Log::Level::Warning), before + 1) << c.key << " " << c.value;
        EXPECT_NE(Log::LastLine().find(c.key), std::string::npos) << Log::LastLine();
        const std::string key = c.key;
        // The damaged list reads as its default; the other two are read as stored.
        EXPECT_EQ(t->GetTool("Lamp")->toolUpgrades[1]->unlocked, key != "UnlockedSkins") << key;
        // The lists are read independently: when the unlocked list is damaged, Lamp still wears
        // Ember, skin 1, although Ember reads as locked.
        EXPECT_EQ(t->GetTool("Lamp")->currentTool, key == "SelectedSkins" ? 0 : 1) << key;
        EXPECT_EQ(t->GetTool("Lamp")->newSkins, key != "NewSkinAvailable") << key;
        // Both damaged unlocked lists begin with Sunset, so this shows that such a list is dropped
        // whole and not read up to the bad spot.
        EXPECT_FALSE(t->GetTool("Flag")->toolUpgrades[1]->unlocked);
        GameObject::DestroyImmediate(t->gameObject());
    }
}

TEST_F(ToolsKeysTest, TwentyToolsFillThreePagesNineNineAndTwo) {
    auto* t = Screen<UITools>("UITools");
    UITools::Widgets widgets;
    for (int p = 0; p < 3; ++p)
        widgets.pages.emplace_back(
            GameObject::Create<ui::RectTransform>("Page", t->transform())->transformAs<ui::RectTransform>());
    // The pages are bound before Initialize, which deals the cards out to them.
    t->Bind(widgets, {});
    std::vector<std::shared_ptr<UIToolObject>> tools;
    for (int i = 0; i < 20; ++i)
        tools.push_back(Tool("Tool " + std::to_string(i), true, {"Classic", "Other"}));
    t->SetTools(std::move(tools));
    t->Initialize();
    // A page takes nine cards, so 20 = 9 + 9 + 2. No card prefab is bound, and a card is still
    // made for each tool.
    EXPECT_EQ(widgets.pages[0]->childCount(), 9);
    EXPECT_EQ(widgets.pages[1]->childCount(), 9);
    EXPECT_EQ(widgets.pages[2]->childCount(), 2);
}

TEST_F(ToolsKeysTest, TheRandomSkinIsALockedSkinOfAnOwnedToolAndNoneWhenAllAreOwned) {
    UITools* t = Standard();
    // Many seeds are tried, so a draw that could land on Classic or on a skin of the locked Kite
    // would very likely show itself.
    for (int seed = 0; seed < 40; ++seed) {
        Random::InitState(seed);
        auto skin = t->GetRandomSkin();
        ASSERT_TRUE(skin);
        EXPECT_TRUE(skin->skinName == "Sunset" || skin->skinName == "Lagoon" || skin->skinName == "Ember")
            << skin->skinName;
    }
    // Banning both of Flag's locked skins leaves Ember as the only possible draw, whatever the
    // random state.
    const std::vector<std::string> banned = {"Sunset", "Lagoon"};
    EXPECT_EQ(t->GetRandomSkin(&banned)->skinName, "Ember");
    for (const char* name : {"Sunset", "Lagoon", "Ember"})
        t->UnlockSkin(name, false);
    EXPECT_EQ(t->GetRandomSkin(), nullptr);  // Comet belongs to the locked Kite
}

TEST_F(ToolsKeysTest, ALockedToolOpensOnItsDayAndItsSkinsBecomePrizes) {
    // The day itself counts: with day 5 set, 4 days played keep Kite locked and 5 open it.
    struct Case {
        int daysPlayed;
        bool kiteOpen;
    };
    for (const Case c : {Case{0, false}, Case{4, false}, Case{5, true}, Case{9, true}}) {
        auto* t = Screen<UITools>("UITools");
        t->SetTools({Tool("Flag", true, {"Classic", "Sunset"}), Tool("Kite", false, {"Classic", "Comet"})});
        // Kite's day is set before Initialize, because that is where the lock is decided.
        t->allTools()[1]->unlockDay = 5;
        UITools::Widgets widgets;
        // Takes the place of a card prefab: it is called with the page as parent, builds a card
        // with just the day label and the hint, and returns its handler.
        widgets.toolHandlerPrefab = [](Transform* page) {
            GameObject* go = GameObject::Create<ui::RectTransform>("Tool", page);
            auto* h = go->AddComponent<UIToolHandler>();
            UIToolHandler::Widgets parts;
            parts.unlockDayText =
                GameObject::Create<ui::RectTransform>("Day", go->transform())->AddComponent<ui::Text>();
            GameObject* hint = GameObject::Create<ui::RectTransform>("Hint", go->transform());
            parts.unlockHint = hint->GetComponent<ui::RectTransform>();
            parts.unlockHintText =
                GameObject::Create<ui::RectTransform>("Text", hint->transform())->AddComponent<ui::Text>();
            h->Bind(std::move(parts));
            return h;
        };
        t->Bind(std::move(widgets), {c.daysPlayed});
        t->Initialize();
        EXPECT_EQ(t->GetTool("Kite")->unlocked, c.kiteOpen) << c.daysPlayed;
        // With Sunset owned, Comet is the only skin left to win, and only while Kite is open.
        // Otherwise the draw gives null, compared here as an empty name.
        t->UnlockSkin("Sunset", false);
        auto prize = t->GetRandomSkin();
        EXPECT_EQ(prize ? prize->skinName : "", c.kiteOpen ? "Comet" : "") << c.daysPlayed;
        // The locked card says the day all the time; an open one does not.
        UIToolHandler* kite = t->toolsHandlers()[1].get();
        ASSERT_TRUE(kite && kite->widgets().unlockDayText && kite->widgets().unlockHint &&
                    kite->widgets().unlockHintText);
        // Both texts are filled in whether the tool is open or not; only the hint's visibility
        // follows the lock.
        EXPECT_EQ(kite->widgets().unlockDayText->text, "Unlock on day 5");
        EXPECT_EQ(kite->widgets().unlockHintText->text, "DAY 5");
        EXPECT_EQ(kite->widgets().unlockHint->gameObject()->activeSelf(), !c.kiteOpen) << c.daysPlayed;
        GameObject::DestroyImmediate(t->gameObject());
    }
}

TEST_F(ToolsKeysTest, PickingASkinInThePickerWearsItAndALockedOneDoesNothing) {
    UITools* t = Standard();
    t->Show();
    UIToolHandler* flag = t->toolsHandlers()[0].get();
    // Raising the event directly stands for a click, as these cards have no bound button. It opens
    // the picker with one handler for each of Flag's three skins.
    flag->onHandlerClick.Invoke();
    ASSERT_EQ(t->toolSkinHandlers().size(), 3u);
    t->toolSkinHandlers()[2]->onHandlerClick.Invoke();  // Lagoon, locked
    EXPECT_EQ(t->GetTool("Flag")->currentTool, 0);
    t->UnlockSkin("Lagoon", true);
    t->toolSkinHandlers()[2]->onHandlerClick.Invoke();
    EXPECT_EQ(t->GetTool("Flag")->currentTool, 2);
    // The choice is saved when the screen closes.
    EXPECT_EQ(PlayerPrefs::GetString("SelectedSkins"), "");
    t->Hide();
    EXPECT_EQ(PlayerPrefs::GetString("SelectedSkins"), "Lagoon");
}

// The game's own layout: the picker's buttons are made while the picker shows, and a press on one
// (the button itself, as a touch does) wears its skin.
TEST_F(ToolsKeysTest, ThePickersOwnButtonsTakeAPress) {
    ToolScreens::Build(nullptr, canvasGo->transform(), nullptr);
    UITools* t = canvasGo->GetComponentInChildren<UITools>(true);
    ASSERT_TRUE(t);
    t->Show();
    Frames(30);
    UIToolHandler* flag = nullptr;
    // The game's own tool set decides the order here, so Flag is found by name, passing over empty
    // handlers and cards without a tool.
    for (const Ref<UIToolHandler>& h : t->toolsHandlers())
        if (h && h->toolInfo() && h->toolInfo()->name == "Flag") flag = h.get();
    ASSERT_TRUE(flag && flag->widgets().button);
    flag->widgets().button->Press();
    Frames(30);
    ASSERT_GE(t->toolSkinHandlers().size(), 2u) << "the tool's button opens its skins";
    const std::string second = flag->toolInfo()->toolUpgrades[1]->skinName;
    // The skin must be owned first, since picking a locked one changes nothing.
    t->UnlockSkin(second, false);
    UIToolHandler* skin = t->toolSkinHandlers()[1].get();
    ASSERT_TRUE(skin->widgets().button);
    skin->widgets().button->Press();
    EXPECT_EQ(t->GetTool("Flag")->currentTool, 1) << "a press on " << second << " wears it";
}

// ---- the chest room --------------------------------------------------------------------------

TEST(ChestRoomOdds, TheBestPrizeComesByTheSetOfKeysAndOnEarlyLevelsWithTheLastKey) {
    // The first set wins about one time in nine, the second about half the time and the third
    // always. The exception is the last key of the first set on an early level: stage 3 wins for
    // certain, stage 5 does not. The favour does not reach the second set, as the row 1, 1, 3
    // shows.
    struct Case {
        int attempt, keysBefore, stage;
        double low, high;
    } cases[] = {
        {0, 3, 10, 0.10, 0.12}, {0, 2, 10, 0.10, 0.12}, {0, 1, 10, 0.10, 0.12}, {0, 1, 5, 0.10, 0.12},
        {0, 2, 3, 0.10, 0.12},  {0, 1, 3, 1.0, 1.0},    {0, 1, 0, 1.0, 1.0},    {1, 3, 10, 0.50, 0.52},
        {1, 1, 3, 0.50, 0.52},  {2, 3, 10, 1.0, 1.0},   {2, 1, 10, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        // Seeding again for each row makes its rate repeatable and independent of the rows before
        // it.
        Random::InitState(1234);
        // With 40000 rolls the standard error is about 0.0016 at a rate of 0.11 and 0.0025 at one
        // half, small against bands 0.02 wide.
        constexpr int kRolls = 40000;
        int hits = 0;
        for (int i = 0; i < kRolls; ++i)
            hits += UIChestRoom::RollBestPrize(c.attempt, c.keysBefore, c.stage) ? 1 : 0;
        const double rate = static_cast<double>(hits) / kRolls;
        EXPECT_GE(rate, c.low) << c.attempt << " " << c.keysBefore << " " << c.stage;
        EXPECT_LE(rate, c.high) << c.attempt << " " << c.keysBefore << " " << c.stage;
    }
}

TEST_F(ToolsKeysTest, AVisitGivesOneBestPrizeAtMostTwoVideosOfKeysAndClosesAfterTheThirdSet) {
    UITools* tools = Standard();
    UIChestRoom* room = MakeRoom();
    int closed = 0;
    room->onChestRoomClose.Add([&] { ++closed; });
    OpenRoom(room);
    ASSERT_TRUE(room->bestTreasure());
    // The name is noted now, because the prize is granted along the way and has to be recognised
    // afterwards.
    const std::string best = room->bestTreasure()->GetName();
    int skins = 0;
    // Coin chests hold 50, so an opened chest with a count of 0 is the one that held the skin.
    auto count = [&] {
        skins = 0;
        for (const Ref<UIChest>& c : room->chests())
            if (c->isDone() && c->chestTreasure().count == 0) ++skins;
    };
    for (int set = 0; set < 3; ++set) {
        for (int k = 0; k < 3; ++k)
            OpenOne(room);
        EXPECT_EQ(room->collectedKeys(), 0);
        // Touching any chest with no key left does nothing.
        if (!room->ClosedChests().empty()) room->ClosedChests().front()->OpenChest();
        // The room has nine chests and a set opens three, leaving 6, 3 and then 0 closed.
        EXPECT_EQ(room->ClosedChests().size(), static_cast<size_t>(9 - 3 * (set + 1)));
        if (set < 2) {
            room->AddKeys_Watch();
            Frames(60);
            // The attempt number counts the videos watched, so the three sets are played as
            // attempts 0, 1 and 2.
            EXPECT_EQ(room->attempt(), set + 1);
            EXPECT_EQ(room->collectedKeys(), 3);
        }
    }
    // The third set always finds the prize if it is still there, and only one chest holds it.
    count();
    EXPECT_EQ(skins, 1);
    EXPECT_TRUE(room->bestRewardDone());
    // The prize is put on as well as unlocked, so it is the skin its tool now wears. Ember belongs
    // to Lamp; the other candidates, Sunset and Lagoon, belong to Flag.
    EXPECT_TRUE(tools->GetTool(best == "Ember" ? "Lamp" : "Flag")->GetActualInfo()->skinName == best);
    // No third video: the room closes by itself.
    room->AddKeys_Watch();
    Frames(200);
    // The refused video leaves the attempt at 2, and the room closes once.
    EXPECT_EQ(room->attempt(), 2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(room->gameObject()->activeSelf());
    // Eight of the nine chests paid 50 coins each, 400 in all; the ninth held the skin.
    EXPECT_EQ(Coins(), 50 * 8);
}

TEST_F(ToolsKeysTest, ChestsBeforeTheRoomIsReadyDoNothingAndNoLockedSkinMeansCoinsOnly) {
    UIChestRoom* room = MakeRoom();  // no tools collection at all
    room->OpenChestRoom(nullptr);
    // Ten frames are too few for the room to be ready, so the touch is ignored and the chest stays
    // closed. The later 90 bring the total to the 100 that OpenRoom waits.
    Frames(10);
    room->chests()[0]->OpenChest();
    EXPECT_FALSE(room->chests()[0]->isDone());
    Frames(90);
    EXPECT_EQ(room->bestTreasure(), nullptr);
    for (int k = 0; k < 3; ++k)
        OpenOne(room);
    // Without a skin to give, each of the three chests pays its 50 coins.
    EXPECT_EQ(Coins(), 150);
    room->CloseChestRoom();
    Frames(30);
    EXPECT_FALSE(room->gameObject()->activeSelf());
}

// ---- keys ------------------------------------------------------------------------------------

TEST_F(ToolsKeysTest, KeysOfARaceCountOnlyAfterAWinAndAreSavedUnderKeys) {
    // Stored before the bar is shown, since it takes its held keys from here.
    PlayerPrefs::SetInt("Keys", 1);
    auto* keys = Screen<UIKeys>("UIKeys");
    keys->gameObject()->SetActive(true);
    EXPECT_EQ(keys->collectedKeys(), 1);
    // The bar listens to this shared event, so a pickup needs no direct link to it. The keys go to
    // the temporary count and leave the held one alone.
    Key::onPickedUp.Invoke();
    Key::onPickedUp.Invoke();
    EXPECT_EQ(keys->temporalKeys(), 2);
    EXPECT_EQ(keys->collectedKeys(), 1);
    // A race that ends without a win saves the held keys only.
    session->onApplicationSaved.Invoke();
    EXPECT_EQ(PlayerPrefs::GetInt("Keys"), 1);
    // Accepting moves the race's keys over, 1 + 2 = 3; the frames that follow let the flight end
    // before the counts are read.
    keys->AcceptTemporalKeysFlying(Vector3());
    Frames(90);
    EXPECT_EQ(keys->collectedKeys(), 3);
    EXPECT_EQ(keys->temporalKeys(), 0);
    // Three held keys are what makes a visit to the chest room due.
    EXPECT_TRUE(keys->ChestRoomDue());
    session->onApplicationSaved.Invoke();
    EXPECT_EQ(PlayerPrefs::GetInt("Keys"), 3);
    // At most three are held.
    ASSERT_EQ(keys->temporalKeys(), 0);
    keys->AddRaceKey();
    keys->AddRaceKey();
    keys->AcceptTemporalKey();
    EXPECT_EQ(keys->collectedKeys(), 3);
}

TEST_F(ToolsKeysTest, StoredKeysOutsideZeroToThreeReadAsNone) {
    // The values -1 and 4 lie just outside the range. A stored number that is too large reads as 0
    // and is not cut down to 3.
    for (int stored : {-1, 4, 1000}) {
        PlayerPrefs::SetInt("Keys", stored);
        EXPECT_EQ(UIKeys::ReadStoredKeys(), 0) << stored;
    }
    PlayerPrefs::SetInt("Keys", 2);
    EXPECT_EQ(UIKeys::ReadStoredKeys(), 2);
}

TEST_F(ToolsKeysTest, TheRoomHandsItsLeftKeysBackToTheBar) {
    PlayerPrefs::SetInt("Keys", 3);
    auto* keys = Screen<UIKeys>("UIKeys");
    keys->gameObject()->SetActive(true);
    UIChestRoom* room = MakeRoom();
    OpenRoom(room);
    OpenOne(room);
    // One of three keys was spent, and the other two are back on the bar when this call returns,
    // without a frame in between.
    room->CloseChestRoom();
    EXPECT_EQ(keys->collectedKeys(), 2);
}

// ---- gifts -----------------------------------------------------------------------------------

TEST_F(ToolsKeysTest, TheCoinGiftHolds300To449CoinsAndPaysThemAfterTheVideo) {
    auto* gift = Screen<UIGift>("UIGift");
    UIGift::Widgets widgets;
    widgets.rubiesText =
        GameObject::Create<ui::RectTransform>("Amount", gift->transform())->AddComponent<ui::Text>();
    gift->Bind(std::move(widgets), {});
    // Both start outside the possible range, so the first draw replaces them.
    int low = 1000, high = 0;
    for (int seed = 0; seed < 400; ++seed) {
        Random::InitState(seed);
        gift->InitializeGift("", nullptr);
        low = std::min(low, gift->moneysCount());
        high = std::max(high, gift->moneysCount());
        EXPECT_EQ(gift->widgets().rubiesText->text, "+" + std::to_string(gift->moneysCount()));
    }
    EXPECT_GE(low, 300);
    EXPECT_LE(high, 449);
    // Besides staying within 300 to 449, the draws must come close to both ends, which a narrower
    // range would fail.
    EXPECT_LT(low, 310);
    EXPECT_GT(high, 440);

    const int coins = Coins();
    int closes = 0;
    gift->onGiftClose.Add([&] { ++closes; });
    gift->gameObject()->SetActive(true);
    // Read after the gift is shown, so an amount drawn on showing would still be the one compared.
    const int inside = gift->moneysCount();
    gift->WatchAD();
    Frames(60 * 6);
    EXPECT_EQ(Coins(), coins + inside);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(gift->gameObject()->activeSelf());
}

TEST_F(ToolsKeysTest, AFailedVideoClosesTheGiftWithNothingGranted) {
    auto* gift = Screen<UIGift>("UIGift");
    gift->gameObject()->SetActive(true);
    const int coins = Coins();
    // Passing false reports the video as failed directly, without running an ad.
    gift->OpenGift(false);
    Frames(60);
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(gift->gameObject()->activeSelf());
}

TEST_F(ToolsKeysTest, TheExposedGiftShowsALockedToolSkinAndGivesIt) {
    // The collection must exist before the gift is activated, because the gift picks its prize at
    // that moment.
    UITools* tools = Standard();
    auto* gift = Screen<UIExposedGift>("UIExposedGift");
    gift->gameObject()->SetActive(true);
    ASSERT_TRUE(gift->bestTreasure());
    const std::string name = gift->bestTreasure()->GetName();
    gift->WatchAD();
    Frames(60 * 6);
    UIToolObject* owner = tools->GetTool(name == "Ember" ? "Lamp" : "Flag");
    EXPECT_TRUE(owner->toolUpgrades[static_cast<size_t>(owner->IndexOf(name))]->unlocked);
    // The skin is worn straight away, and its tool is also marked as having something new.
    EXPECT_EQ(owner->GetActualInfo()->skinName, name);
    EXPECT_TRUE(owner->newSkins);
}

TEST_F(ToolsKeysTest, TheExposedGiftIsNotShownWithoutALockedSkinAndHoldsCoinsWhenOnlyBannedOnesAreLeft) {
    // Piggy and Panda are locked, so the gift still has a reason to show, but both are barred as
    // its prize and it holds coins in the plain gift's range.
    MakeTools({Tool("Flag", true, {"Classic", "Piggy", "Panda"})});
    auto* gift = Screen<UIExposedGift>("UIExposedGift");
    int closes = 0;
    gift->onGiftClose.Add([&] { ++closes; });
    gift->gameObject()->SetActive(true);
    EXPECT_TRUE(gift->gameObject()->activeSelf());
    EXPECT_EQ(gift->bestTreasure(), nullptr);
    EXPECT_GE(gift->moneysCount(), 300);
    EXPECT_LE(gift->moneysCount(), 449);
    const int coins = Coins();
    const int inside = gift->moneysCount();
    gift->WatchAD();
    Frames(60 * 6);
    EXPECT_EQ(Coins(), coins + inside);
    EXPECT_EQ(closes, 1);

    UITools::Live()->UnlockAll();
    // With nothing left to unlock, the gift switches itself off inside this call and still raises
    // its close event, so whoever waits for the close can go on.
    gift->gameObject()->SetActive(true);
    EXPECT_FALSE(gift->gameObject()->activeSelf());
    EXPECT_EQ(closes, 2);
}
