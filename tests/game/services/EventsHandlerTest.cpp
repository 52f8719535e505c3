/*
 * Checks the level_start and level_finish events that a race session leaves in the analytics, by
 * calling the session's own methods: run, fail, revive, win and restart. The fixture registers a
 * small "Game" scene holding a session, a stage manager and the EventsHandler that links them to
 * the analytics. Loading that scene, also through Restart, builds new objects and points the
 * fixture's user and stages at them. Stage data set earlier is therefore gone after a reload and
 * has to be given again.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/platform/AnalyticsSdk.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/User.hpp"
#include "game/levels/StageManager.hpp"
#include "game/services/EventsHandler.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using HC::Core::StageManager;
using HC::Core::User;

namespace {

std::string Result(const AnalyticsEvent& e) {
    for (auto& [k, v] : e.params)
        if (k == "result") return std::get<std::string>(v);
    return "";
}
// A missing parameter gives -999, which no test expects, so the comparison fails with a clear
// value. A parameter of another type makes std::get throw.
int IntParam(const AnalyticsEvent& e, const std::string& key) {
    for (auto& [k, v] : e.params)
        if (k == key) return std::get<int32_t>(v);
    return -999;
}
bool BoolParam(const AnalyticsEvent& e, const std::string& key) {
    for (auto& [k, v] : e.params)
        if (k == key) return std::get<bool>(v);
    return false;
}

class EventsHandlerTest : public testing_support::EngineTest {
protected:
    User* user = nullptr;
    StageManager* stages = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        PlayerPrefs::DeleteAll();
        // The function given for "Game" runs at each load of the scene, which keeps both pointers
        // current. It has index 1 in the list, the number used to load it.
        SceneManager::SetBuildList(
            {{"Loading", [] {}}, {"Game", [this] {
                                      user = GameObject::Create("Session")->AddComponent<User>();
                                      stages = GameObject::Create("Stages")->AddComponent<StageManager>();
                                      GameObject::Create("Events")->AddComponent<EventsHandler>();
                                  }}});
        SceneManager::LoadSceneImmediate(1);
        auto data = std::make_shared<StageManager::StageData>();
        data->stageNumber = 3;
        stages->currentStageData = data;
        Frames(2);
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        EngineTest::TearDown();
    }
    // Other events of the session are left out, so tests can count on fixed positions: a run's
    // start first, then its finishes in order.
    std::vector<AnalyticsEvent> LevelEvents() {
        std::vector<AnalyticsEvent> out;
        for (auto& e : Analytics::sessionEvents())
            if (e.name == "level_start" || e.name == "level_finish") out.push_back(e);
        return out;
    }
};

TEST_F(EventsHandlerTest, WinReportsProgressHundredAndTheTimeSinceTheRun) {
    user->RunGame();
    // At this scale the 2.5 s would count as 0.625 s of game time and round to 1, so the expected
    // 2 can only come from unscaled time.
    Time::set_timeScale(0.25f);  // the time counts unscaled seconds
    Frames(150);                 // 2.5 s: rounds to 2, halves to even
    user->Win();
    auto ev = LevelEvents();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].name, "level_start");
    EXPECT_EQ(IntParam(ev[0], "level_number"), 3);
    EXPECT_EQ(std::get<std::string>(ev[0].params[1].second), "stage_3");
    EXPECT_EQ(ev[1].name, "level_finish");
    EXPECT_EQ(Result(ev[1]), "win");
    EXPECT_EQ(IntParam(ev[1], "progress"), 100);
    EXPECT_EQ(IntParam(ev[1], "time"), 2);
    EXPECT_EQ(IntParam(ev[1], "continue"), 0);
}

// The session counts the revives of its race; the finish reports them, and the next level starts again at 0.
TEST_F(EventsHandlerTest, FinishReportsTheSessionsRevives) {
    user->RunGame();
    user->Fail();
    user->Revive();
    user->Fail();
    user->Revive();
    user->Win();
    auto ev = LevelEvents();
    // One start, two fails and the win; a revive sends no level event of its own. The first fail
    // comes before any revive and reports 0, while the win reports both.
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(Result(ev[1]), "fail");
    EXPECT_EQ(IntParam(ev[1], "continue"), 0);
    EXPECT_EQ(Result(ev[3]), "win");
    EXPECT_EQ(IntParam(ev[3], "continue"), 2);
    user->Restart();
    Frames(2);
    // Read through the instance, which after the reload is the new session.
    EXPECT_EQ(User::instance->revivesCount, 0);
}

TEST_F(EventsHandlerTest, RestartBeforeTheEndReportsLeaveAndAfterAWinNothingMore) {
    user->RunGame();
    Frames(10);
    user->Restart();
    auto ev = LevelEvents();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(Result(ev[1]), "leave");
    Frames(2);  // the reload brings a new session
    // Drops the first race's start and leave, so that the count of two below covers the second
    // race alone.
    Analytics::ClearSession();
    auto data = std::make_shared<StageManager::StageData>();
    data->stageNumber = 4;
    stages->currentStageData = data;
    user->RunGame();
    user->Win();
    user->Restart();
    ev = LevelEvents();
    // Still two events: the win has already closed the level, so the restart adds no "leave".
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(Result(ev[1]), "win");
}

TEST_F(EventsHandlerTest, LevelRandomOncePastTheEndOfTheList) {
    struct Case {
        int currentStageID;
        bool random;
    } cases[] = {{0, false}, {stages->allStagesCount(), false}, {stages->allStagesCount() + 1, true}};
    // The counts in the table come from the scene loaded in SetUp. An ID equal to the count is
    // still not random; count + 1 is the first that is.
    for (const auto& c : cases) {
        SceneManager::LoadSceneImmediate(1);
        Frames(2);
        // Cleared after the reload, so that the first level event is the start of this case and
        // not of an earlier one.
        Analytics::ClearSession();
        stages->currentStageID = c.currentStageID;
        user->RunGame();
        ASSERT_FALSE(LevelEvents().empty());
        EXPECT_EQ(BoolParam(LevelEvents()[0], "level_random"), c.random) << c.currentStageID;
    }
}

}  // namespace
