/*
 * Checks how time away from the game turns into coins and resumed timers, with the clock under the
 * test's control. The fixture makes its now member the source of timestamps, so a test moves time
 * by storing moments relative to now or by changing it. Saved state travels through PlayerPrefs: a
 * test stores a moment or a line of timers, builds the screen with Offer or Timers, and then calls
 * Initialize or InitializeTimer, which read it. The preferences are wiped before and after each
 * fixture test, so nothing saved leaks into the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/core/Upgrade.hpp"
#include "game/core/User.hpp"
#include "game/core/Utilities.hpp"
#include "game/ui/UICounterManager.hpp"
#include "game/ui/UIOfflineEarnings.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using engine::ui::RectTransform;
using HC::Core::Utilities;

namespace {

// A whole number of seconds, so its saved form can be compared as plain text: 1800000000.
constexpr double kNow = 1.8e9;

// Keeps one balance whatever the currency type and ignores the other arguments, so coins is
// exactly what was added less what was removed.
class TestWallet : public ICurrency {
public:
    int coins = 0;
    int GetMoneys(bool, MoneyType) override { return coins; }
    void AddMoneys(int value, MoneyType, float) override { coins += value; }
    void RemoveMoneys(int value, MoneyType, float) override { coins -= value; }
};

class TimeScreensTest : public testing_support::EngineTest {
protected:
    double now = kNow;
    Transform* canvas = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        PlayerPrefs::DeleteAll();
        // The lambda reads now at each call, so a test that changes the member moves the clock at
        // once.
        Utilities::SetTimestampSource([this] { return now; });
        GameObject* c = GameObject::Create<RectTransform>("Canvas");
        c->AddComponent<ui::Canvas>();
        canvas = c->transform();
    }
    void TearDown() override {
        // The source holds a pointer to this fixture, so it has to be replaced before the fixture
        // is destroyed.
        Utilities::SetTimestampSource({});
        PlayerPrefs::DeleteAll();
        EngineTest::TearDown();
    }
    UIOfflineEarnings* Offer(TestWallet& wallet) {
        GameObject* go = GameObject::Create<RectTransform>("Offline", canvas);
        // Starts hidden, so an active object after Initialize means that an offer was made.
        go->SetActive(false);
        auto* s = go->AddComponent<UIOfflineEarnings>();
        s->canvas = go->AddComponent<ui::CanvasGroup>();
        // The wallet is a local of the test and is passed by address, so payments have to happen
        // while that test body is still running.
        s->UseWallet(&wallet);
        UIOfflineEarnings::Widgets ui;
        ui.earningsText =
            GameObject::Create<RectTransform>("Plain", go->transform())->AddComponent<ui::Text>();
        ui.earningsForVideoText =
            GameObject::Create<RectTransform>("Boost", go->transform())->AddComponent<ui::Text>();
        s->Bind(std::move(ui));
        return s;
    }
    UICounterManager* Timers(std::vector<UICounterManager::CounterData> data) {
        GameObject* go = GameObject::Create<RectTransform>("Timers", canvas);
        auto* m = go->AddComponent<UICounterManager>();
        UICounterManager::Widgets widgets;
        GameObject* rows = GameObject::Create<RectTransform>("Rows", go->transform());
        widgets.timersLayout = rows->transform();
        GameObject* row = GameObject::Create<RectTransform>("Row", go->transform());
        auto* counter = row->AddComponent<UICounter>();
        UICounter::Widgets parts;
        parts.timerTimeText =
            GameObject::Create<RectTransform>("Time", row->transform())->AddComponent<ui::Text>();
        counter->Bind(std::move(parts));
        // The row serves as the template for the timers' rows, so it is hidden once its text is
        // bound.
        row->SetActive(false);
        widgets.timerTemplate = row;
        m->Bind(std::move(widgets), std::move(data));
        return m;
    }
    static UICounterManager::CounterData Timer(std::string name, UICounterManager::CountType type,
                                               float total) {
        UICounterManager::CounterData d;
        d.timerName = std::move(name);
        d.timerCountType = type;
        d.timeTotal = total;
        return d;
    }
};

}  // namespace

TEST(OfflineEarningsRules, AbsenceIsCappedAtThreeHoursAndBadMomentsPayNothing) {
    struct Case {
        std::string stored;
        float rate;
        // No value means that the stored moment cannot be used. That differs from 0, which is the
        // result for a usable absence at a rate of 0.
        std::optional<int> coins;
    };
    // Ten hours count as three, so 180 minutes at 2 coins a minute give 360. Below the cap the pay
    // follows the minutes, halves included: 300 s give 10 and 330 s, or 5.5 minutes, give 11.
    const std::string tenHoursAgo = Utilities::TimestampToText(kNow - 10 * 3600);
    // The unusable texts fail in different ways: a decimal comma, no number at all, a nan, and
    // 1e400, which is beyond the range of a double.
    for (const Case& c :
         {Case{tenHoursAgo, 2, 360}, Case{Utilities::TimestampToText(kNow - 300), 2, 10},
          Case{Utilities::TimestampToText(kNow - 330), 2, 11},
          Case{Utilities::TimestampToText(kNow + 3600), 2, std::nullopt},  // clock set back
          Case{"12,5e8", 2, std::nullopt}, Case{"soon", 2, std::nullopt}, Case{"nan", 2, std::nullopt},
          Case{"1e400", 2, std::nullopt}, Case{tenHoursAgo, 0, 0}})
        EXPECT_EQ(UIOfflineEarnings::EarningsFor(c.stored, kNow, c.rate), c.coins) << c.stored;
}

TEST_F(TimeScreensTest, OfferAtStartShowsWhatTheVideoPaysAndIsPaidOnce) {
    TestWallet wallet;
    Upgrade::All();
    PlayerPrefs::SetInt(Upgrade::All()[UpgradeEffects::kOfflineEarnings].SavedKey(), 2);  // 2 coins a minute
    PlayerPrefs::SetString(UIOfflineEarnings::kPreviousTimeKey, Utilities::TimestampToText(now - 10 * 3600));
    UIOfflineEarnings* s = Offer(wallet);
    s->Initialize();
    ASSERT_TRUE(s->gameObject()->activeSelf());
    // 600 minutes away are capped at 180, which at 2 a minute gives 360; the video pays ten times
    // that.
    EXPECT_EQ(s->widgets().earningsText->text, "360");
    EXPECT_EQ(s->widgets().earningsForVideoText->text, "3600");
    // The default "x" tells a key that is still stored from one that is missing: had Initialize
    // deleted the key, the call would return "x".
    EXPECT_EQ(PlayerPrefs::GetString(UIOfflineEarnings::kPreviousTimeKey, "x"), "");
    s->Give(true);  // no ad service: the video counts as watched
    EXPECT_EQ(wallet.coins, 3600);
    s->Give(false);  // already paid
    EXPECT_EQ(wallet.coins, 3600);
    // The screen need not vanish at the moment of payment; it has three simulated seconds to
    // close.
    Frames(60 * 3);
    EXPECT_FALSE(s->gameObject()->activeSelf());
}

TEST_F(TimeScreensTest, TenCoinsAreNotOfferedAndNothingStoredMeansNoOffer) {
    TestWallet wallet;
    PlayerPrefs::SetInt(Upgrade::All()[UpgradeEffects::kOfflineEarnings].SavedKey(), 2);
    UIOfflineEarnings* s = Offer(wallet);
    s->Initialize();
    EXPECT_FALSE(s->gameObject()->activeSelf());
    // 300 s at 2 coins a minute come to 10 coins, which is still too little for an offer. The call
    // above ran with no moment stored at all.
    PlayerPrefs::SetString(UIOfflineEarnings::kPreviousTimeKey, Utilities::TimestampToText(now - 300));
    s->Initialize();
    EXPECT_FALSE(s->gameObject()->activeSelf());
}

TEST_F(TimeScreensTest, LeavingWritesTheMomentOnPauseAndQuit) {
    auto* session = GameObject::Create("Session");
    auto* user = session->AddComponent<HC::Core::User>();
    TestWallet wallet;
    Offer(wallet)->Subscribe(user);
    user->onApplicationQuit.Invoke();
    EXPECT_EQ(PlayerPrefs::GetString(UIOfflineEarnings::kPreviousTimeKey), Utilities::TimestampToText(now));
    // Moving the clock makes the second expected text differ from the first, so the check on
    // pausing cannot pass on the value written at quitting.
    now += 100;
    user->onApplicationPaused.Invoke(true);
    EXPECT_EQ(PlayerPrefs::GetString(UIOfflineEarnings::kPreviousTimeKey), Utilities::TimestampToText(now));
}

TEST(CounterFormat, MinutesAndSecondsWithinTheHourAndManualCounts) {
    UICounterManager::CounterData t;
    // 3725 s are 1 h 2 min 5 s, and the hour is dropped. Fractions of a second are cut and not
    // rounded, so 59.9 stays at 59, and a negative time shows as zero.
    EXPECT_EQ(UICounter::FormatTime(t, 3725), "02:05");
    EXPECT_EQ(UICounter::FormatTime(t, 59.9f), "00:59");
    EXPECT_EQ(UICounter::FormatTime(t, -3), "00:00");
    t.timerCountType = UICounterManager::CountType::manual;
    t.timeTotal = 5;
    EXPECT_EQ(UICounter::FormatTime(t, 3), "LVL 3/5");
}

TEST_F(TimeScreensTest, SavedTimersResumeAsTheirKindSays) {
    using CT = UICounterManager::CountType;
    // Saved 50 s and 200 s ago, and a real-time one that ignores the time away.
    const std::string fifty = Utilities::TimestampToText(now - 50),
                      longAgo = Utilities::TimestampToText(now - 200);
    // An entry is name+seconds+moment, closed by a slash. "Nobody" matches none of the timers
    // below and "junk" has no fields, so both have to be passed over without disturbing the other
    // entries.
    PlayerPrefs::SetString(UICounterManager::kSaveKey, "Short+120+" + fifty + "/Gone+120+" + longAgo +
                                                           "/Real+90+" + longAgo + "/Nobody+5+1/junk/");
    UICounterManager* m = Timers({Timer("Short", CT::timestamp, 300), Timer("Gone", CT::timestamp, 300),
                                  Timer("Real", CT::realtime, 300)});
    bool goneDone = false;
    // Set before InitializeTimer, so a timer that ran out while the game was away cannot complete
    // before the test is listening.
    m->Find("Gone")->onTimerComplete = [&] { goneDone = true; };
    m->InitializeTimer();
    // 120 s saved less 50 s away leave 70. For "Gone" the same sum is 120 - 200, below zero, so it
    // completes; "Real" keeps its saved 90.
    EXPECT_FLOAT_EQ(m->Find("Short")->timeEstimated, 70);
    EXPECT_FLOAT_EQ(m->Find("Real")->timeEstimated, 90);
    EXPECT_EQ(m->timers().size(), 3u);
    Frames(1);
    EXPECT_TRUE(goneDone);
    EXPECT_FALSE(m->Find("Gone")->timerActivated);
    // One frame takes 70 s down to about 69.98, and cutting the fraction shows 69 s, or 01:09.
    EXPECT_EQ(m->Find("Short")->_UITimer->widgets().timerTimeText->text, "01:09");
}

TEST_F(TimeScreensTest, SaveWritesOnlyRunningTimersAndAClockSetBackAddsNoTime) {
    using CT = UICounterManager::CountType;
    UICounterManager* m = Timers({Timer("A", CT::timestamp, 300), Timer("B", CT::realtime, 60)});
    m->InitializeTimer();
    EXPECT_EQ(m->SaveText(), "");
    // 100.7 is saved as 100, the fraction being cut. B was not started, so it has no entry.
    m->RunTimer("A", 100.7f);
    EXPECT_EQ(m->SaveText(), "A+100+1800000000/");
    m->FinishAllActiveTimers();
    EXPECT_EQ(m->SaveText(), "");

    PlayerPrefs::SetString(UICounterManager::kSaveKey,
                           "A+100+" + Utilities::TimestampToText(now + 5000) + "/");
    // A second manager reads the save as the next start of the game would. The moment lies 5000 s
    // ahead of now, so the time away would be negative; it counts as none and the 100 s stay
    // whole.
    UICounterManager* next = Timers({Timer("A", CT::timestamp, 300)});
    next->InitializeTimer();
    EXPECT_FLOAT_EQ(next->Find("A")->timeEstimated, 100);
}

TEST_F(TimeScreensTest, ManualTimerFinishesWhenTheCountReachesItsTotal) {
    using CT = UICounterManager::CountType;
    UICounterManager* m = Timers({Timer("Levels", CT::manual, 3)});
    m->InitializeTimer();
    m->RunTimer("Levels", 0.0f);
    // The first argument is the change and the second the timer's index. A change of -2 brings the
    // count shown to 2 of 3, and a further -1 reaches 3, which ends the timer.
    m->ManualCountTimer(-2, 0);
    EXPECT_EQ(m->Find("Levels")->_UITimer->widgets().timerTimeText->text, "LVL 2/3");
    m->ManualCountTimer(-1, 0);
    EXPECT_FALSE(m->Find("Levels")->timerActivated);
    m->ManualCountTimer(-1, 7);  // outside the list: nothing
}

TEST_F(TimeScreensTest, ADamagedWaitIsCutToItsTimersLengthAndNamed) {
    using CT = UICounterManager::CountType;
    struct Case {
        std::string seconds;
        std::string moment;
        float left;        // what the timer resumes with
        const char* said;  // a piece of the one warning, or "" for none
    };
    const std::string justNow = Utilities::TimestampToText(now);
    // The timer is 600 s long, so a saved wait is held to 0..600: 1000000000 and 1e300 both resume
    // at 600, and -50 resumes at 0. A wait within the range is kept even when its moment is
    // unusable.
    const Case cases[] = {
        {"120", justNow, 120, ""},
        {"1000000000", justNow, 600, "(timer Spin) holds 1000000000, outside 0..600; using 600"},
        {"1e300", justNow, 600, "holds 1e+300"},
        {"99999", justNow, 600, "holds 99999"},
        {"-50", justNow, 0, "holds -50"},
        // A moment in the future adds no time.
        {"300", Utilities::TimestampToText(now + 1e9), 300, "unusable moment"},
        {"300", "1e300", 300, "unusable moment"},
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetString(UICounterManager::kSaveKey, "Spin+" + c.seconds + "+" + c.moment + "/");
        // Warnings from earlier cases are still in the count, so only the difference shows what
        // this case logged.
        const int before = Log::Count(Log::Level::Warning);
        UICounterManager* m = Timers({Timer("Spin", CT::timestamp, 600)});
        m->InitializeTimer();
        EXPECT_FLOAT_EQ(m->Find("Spin")->timeEstimated, c.left) << c.seconds << " at " << c.moment;
        EXPECT_EQ(Log::Count(Log::Level::Warning) - before, *c.said ? 1 : 0) << Log::LastLine();
        if (*c.said) {
            EXPECT_NE(Log::LastLine().find(c.said), std::string::npos) << Log::LastLine();
        }
        // Removed before the next case builds its own manager, so that two of them do not share
        // the save key.
        GameObject::DestroyImmediate(m->gameObject());
    }
}

TEST_F(TimeScreensTest, OfflineEarningsNeverPayMoreThanTheTablesTopGradeForThreeHours) {
    const Upgrade& offline = Upgrade::All()[UpgradeEffects::kOfflineEarnings];
    // A copy, so raising its level leaves the entry that offline refers to unchanged.
    Upgrade top = offline;
    top.currentLevel = top.TopLevel();
    // The upgrade's value is coins a minute and 180 is the three-hour cap in minutes, so this is
    // the most one absence can pay, rounded to a whole coin.
    const int most = static_cast<int>(std::lround(top.GetAutoUpgradeValue() * 180));
    // Grades past the top one, up to INT_MAX, have to pay the same as the top grade and must not
    // overflow the sum.
    for (int grade : {top.TopLevel(), top.TopLevel() + 1, 10000, INT_MAX}) {
        PlayerPrefs::SetInt(offline.SavedKey(), grade);
        // Stored anew in each round, because Initialize uses up the saved moment.
        PlayerPrefs::SetString(UIOfflineEarnings::kPreviousTimeKey,
                               Utilities::TimestampToText(now - 10 * 3600));
        TestWallet wallet;
        UIOfflineEarnings* s = Offer(wallet);
        s->Initialize();
        EXPECT_EQ(s->offlineEaringsCoins(), most) << "grade " << grade;
        GameObject::DestroyImmediate(s->gameObject());
    }
}
