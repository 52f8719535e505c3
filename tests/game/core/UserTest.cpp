/*
 * Drives a session through start, race, win, fail, revive, pause, restart and quit in a build of
 * two scenes, where Loading hands over to Game and Game creates the session, a time manager and a
 * listener. The listener writes the session's events to one shared log, and tests compare the
 * whole list, so a missing, extra or misplaced event fails. Saves are also counted under a key in
 * a temporary store, which is reopened to see just what was committed. Loading the scene without
 * running a frame shows the session before its start sequence; LoadGame runs that frame.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/SystemServices.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using HC::Core::TimeManager;
using HC::Core::User;

namespace {

// Global so that the listeners of successive sessions write to one list, which shows the order of
// events across a restart.
std::vector<std::string> g_log;

// Subscribes to every session event when it is created (as the race manager does) and logs them.
class SessionListener : public Behaviour {
public:
    void Awake() override {
        User* u = User::instance;
        u->onGamePreInit.Add(this, [] { g_log.push_back("preInit"); });
        u->onApplicationLoaded.Add(this, [] { g_log.push_back("loaded"); });
        u->onFirstGameRun.Add(this, [] { g_log.push_back("firstRun"); });
        u->onGameInit.Add(this, [] { g_log.push_back("init"); });
        u->onGameRunned.Add(this, [] { g_log.push_back("runned"); });
        u->onGamePaused.Add(this, [] { g_log.push_back("paused"); });
        u->onGameResume.Add(this, [] { g_log.push_back("resume"); });
        u->onGameFinished.Add(this, [] { g_log.push_back("finished"); });
        u->onGameFailed.Add(this, [] { g_log.push_back("failed"); });
        u->onRevive.Add(this, [] { g_log.push_back("revive"); });
        u->onRestart.Add(this, [] { g_log.push_back("restart"); });
        u->onApplicationSaved.Add(this, [] {
            g_log.push_back("saved");
            // Adds one per save. The new count survives a reopening of the store only if the
            // session commits after its listeners have run.
            PlayerPrefs::SetInt("savedKey", PlayerPrefs::GetInt("savedKey") + 1);
        });
        u->onApplicationPaused.Add(this, [](bool p) { g_log.push_back(p ? "appPaused" : "appResumed"); });
        u->onApplicationQuit.Add(this, [] { g_log.push_back("quit"); });
    }
    // A default-order component: its first frame comes before the session's start sequence.
    void Start() override { g_log.push_back("listener.Start"); }
};

// Gives a test its own store file and the two-scene build, and reads saves back from disk.
class SessionTest : public testing_support::EngineTest {
protected:
    std::string dir;

    void SetUp() override {
        EngineTest::SetUp();
        g_log.clear();
        std::string pattern = (std::filesystem::temp_directory_path() / "flume-session-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable string; it returns
        // null on failure, which leaves dir empty.
        dir = mkdtemp(pattern.data()) ? pattern : std::string();
        PlayerPrefs::Open(dir + "/prefs.db");
        // The order matters: index 0 is the boot scene, and Game has to stand at
        // User::kGameSceneIndex, which LoadGame loads.
        SceneManager::SetBuildList({
            {"Loading", [] { SceneManager::LoadScene("Game"); }},
            {"Game",
             [] {
                 auto* go = GameObject::Create("Session");
                 // Added before the listener, whose Awake reads User::instance and subscribes to
                 // it.
                 go->AddComponent<User>();
                 go->AddComponent<TimeManager>();
                 go->AddComponent<SessionListener>();
             }},
        });
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The store is closed before its directory is removed.
        PlayerPrefs::Close();
        std::error_code ec;
        // The form with an error code does not throw, so a failed removal cannot break the
        // teardown.
        std::filesystem::remove_all(dir, ec);
        // The override is static and would otherwise carry over into the next test.
        SystemServices::SetReachabilityOverride(std::nullopt);
    }
    User* LoadGame() {
        // The scene's objects exist when this returns, but the start sequence needs the frame that
        // follows.
        SceneManager::LoadSceneImmediate(User::kGameSceneIndex);
        Frames(1);
        return User::instance;
    }
    // The store as it is on disk: pending changes dropped.
    int StoredSaves() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(dir + "/prefs.db");
        return PlayerPrefs::GetInt("savedKey");
    }
};

TEST_F(SessionTest, StartSequenceOnTheFirstAndOnALaterLoad) {
    User* first = LoadGame();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"listener.Start", "preInit", "loaded", "firstRun", "init"}));
    EXPECT_TRUE(first->dataLoaded);
    EXPECT_TRUE(User::gameLoaded);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_GE(Tweens::tweenCapacity(), 1000);
    EXPECT_GE(Tweens::sequenceCapacity(), 100);

    g_log.clear();
    // Kept as a number because the reload destroys the first session, and its pointer must not be
    // used after that.
    const int firstId = first->GetInstanceID();
    first->Restart();
    Frames(2);  // the reload happens at the end of the frame, the new session starts in the next one
    User* second = User::instance;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetInstanceID(), firstId);
    // The restart and save come from the old session, the rest from the new one. The first-run
    // event is absent, as it belongs to the first load alone.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"restart", "saved", "listener.Start", "preInit", "loaded", "init"}));
}

TEST_F(SessionTest, BootFromTheLoadingSceneReachesTheGame) {
    SceneManager::LoadSceneImmediate(0);
    // Leaves time for the Loading scene to hand over to Game and for the new session to run its
    // start sequence.
    Frames(3);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Game");
    ASSERT_TRUE(User::instance);
    EXPECT_TRUE(User::instance->dataLoaded);
}

struct FlagCase {
    const char* name;
    std::vector<std::function<void(User*)>> steps;
    std::vector<std::string> events;  // after the start sequence
    // Expected after the last step, not after each one.
    bool running, winned, failed;
};

TEST_F(SessionTest, WinAndFailGuards) {
    auto run = [](User* u) { u->RunGame(); };
    auto win = [](User* u) { u->Win(); };
    auto fail = [](User* u) { u->Fail(); };
    auto pause = [](User* u) { u->PauseGame(); };
    auto revive = [](User* u) { u->Revive(); };
    // Win and Fail act only while the game is running. After a first win, a fail or a pause it is
    // not, so a further Win or Fail leaves no event and no save. Revive sets the game running
    // again and clears the failure, so a later Win counts. A win saves twice, around its finished
    // event; a fail saves once, before its failed event.
    const FlagCase cases[] = {
        {"win before the race", {win}, {}, false, false, false},
        {"fail before the race", {fail}, {}, false, false, false},
        {"win twice", {run, win, win}, {"runned", "saved", "finished", "saved"}, false, true, false},
        {"fail after win", {run, win, fail}, {"runned", "saved", "finished", "saved"}, false, true, false},
        {"win after fail", {run, fail, win}, {"runned", "saved", "failed"}, false, false, true},
        {"win while paused", {run, pause, win}, {"runned", "paused"}, false, false, false},
        {"revive then win",
         {run, fail, revive, win},
         {"runned", "saved", "failed", "revive", "saved", "finished", "saved"},
         false,
         true,
         false},
        {"revive", {run, fail, revive}, {"runned", "saved", "failed", "revive"}, true, false, false},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's session, so its flags and handlers do not reach this one.
        SceneManager::UnloadAll();
        User* u = LoadGame();
        // Drops the start sequence, leaving just the events of the steps.
        g_log.clear();
        for (const auto& step : c.steps)
            step(u);
        EXPECT_EQ(g_log, c.events);
        EXPECT_EQ(u->gameIsRunning, c.running);
        EXPECT_EQ(u->gameWinned, c.winned);
        EXPECT_EQ(u->gameFailed, c.failed);
    }
}

// The first save inside Win runs before the flags change, so it stores the race as it was; the
// second follows the finish listeners, so what they changed (the level, the race's coins) reaches the
// store in one commit.
TEST_F(SessionTest, WinSavesBeforeTheFlagsChangeAndAfterItsListeners) {
    User* u = LoadGame();
    u->RunGame();
    std::vector<std::pair<bool, bool>> saves;  // running, winned
    bool listenerRan = false, listenerSeenBySecondSave = false;
    // Added after the listener's handler and called once per save, so the size of the list tells
    // which of the two saves is running.
    u->onApplicationSaved.Add([&] {
        saves.emplace_back(u->gameIsRunning, u->gameWinned);
        if (saves.size() == 2) listenerSeenBySecondSave = listenerRan;
    });
    u->onGameFinished.Add([&] { listenerRan = true; });
    u->Win();
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0], std::make_pair(true, false));
    EXPECT_EQ(saves[1], std::make_pair(false, true));
    EXPECT_TRUE(listenerSeenBySecondSave);
    EXPECT_EQ(StoredSaves(), 2);
}

TEST_F(SessionTest, NothingIsSavedBeforeTheStartSequence) {
    SceneManager::LoadSceneImmediate(User::kGameSceneIndex);
    // No frame has run since the load, so the session exists but has not loaded its data.
    User* u = User::instance;
    ASSERT_NE(u, nullptr);
    ASSERT_FALSE(u->dataLoaded);
    u->SaveData();
    Application::SetPaused(true);  // going to the background while the scene is being created
    Application::SetPaused(false);
    // Pausing still raises its event; what is held back is the save. Saving now would write values
    // that were never loaded over the stored ones.
    EXPECT_EQ(g_log, (std::vector<std::string>{"appPaused", "appResumed"}));
    EXPECT_EQ(StoredSaves(), 0);
}

TEST_F(SessionTest, ApplicationPauseAndQuitSave) {
    LoadGame();
    g_log.clear();
    Application::SetPaused(true);
    // Reopening the store without running a frame shows that the save was committed inside
    // SetPaused, before the system could end the process.
    EXPECT_EQ(StoredSaves(), 1);
    Application::SetPaused(false);  // the return: raised, not saved
    EXPECT_EQ(StoredSaves(), 1);
    // Quitting raises its event first and then saves, which makes the second save.
    AppLoop::Shutdown();
    EXPECT_EQ(StoredSaves(), 2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"appPaused", "saved", "appResumed", "quit", "saved"}));
}

// Restart: tweens killed (not completed), time scale back to 1, onRestart, onRestartGlobal, save,
// then the reload at the end of the frame.
TEST_F(SessionTest, RestartRunsItsStepsInOrder) {
    User* u = LoadGame();
    u->RunGame();
    bool tweenCompleted = false;
    float value = 0;
    // Lasts five seconds, so it is far from its end after two frames, and a completion could come
    // only from the restart.
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 5.0f).OnComplete([&] {
        tweenCompleted = true;
    });
    // The game stands still before the restart, so a scale of 1 in the log must have been set by
    // it.
    TimeManager::SetTimescale(0.0f);
    Frames(2);
    // Runs after the listener's own handler and records the state at that moment: tweens gone and
    // time normal before any restart handler is called.
    u->onRestart.Add([&] {
        g_log.push_back("tweens=" + std::to_string(Tweens::ActiveCount()) +
                        " scale=" + std::to_string(Time::timeScale()) +
                        " changed=" + std::to_string(TimeManager::isTimeScaleChanged));
    });
    User::onRestartGlobal.Add([] { g_log.push_back("restartGlobal"); });
    g_log.clear();
    u->Restart();
    EXPECT_EQ(g_log, (std::vector<std::string>{"restart", "tweens=0 scale=1.000000 changed=0",
                                               "restartGlobal", "saved"}));
    EXPECT_FALSE(tweenCompleted);
    const int id = u->GetInstanceID();
    EXPECT_EQ(User::instance, u);  // the scene is replaced at the end of the frame
    // The save is committed within Restart itself, before the scene is replaced.
    EXPECT_EQ(StoredSaves(), 1);
    Frames(1);
    ASSERT_TRUE(User::instance);
    EXPECT_NE(User::instance->GetInstanceID(), id);
}

// A slow motion cut off by the restart's tween kill must not leave the physics step shortened.
TEST_F(SessionTest, RestartDuringASlowMotionRestoresNormalTime) {
    User* u = LoadGame();
    int slowmotionDone = 0;
    TimeManager::PlaySlowmotion(0.3f, 1.0f, Ease::Linear, [&] { ++slowmotionDone; });
    // Twenty frames are a third of a second, so the scale has gone from 1 to about 0.77 on its way
    // to 0.3.
    Frames(20);
    ASSERT_LT(Time::timeScale(), 1.0f);
    ASSERT_FLOAT_EQ(Time::fixedDeltaTime(), TimeManager::kSlowmotionFixedStep);
    float scaleAtReload = -1;
    // Read inside the event because the reload comes later; the time must be normal by the time
    // handlers run.
    User::onRestartGlobal.Add([&] { scaleAtReload = Time::timeScale(); });
    u->Restart();
    EXPECT_EQ(scaleAtReload, 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), TimeManager::kNormalFixedStep);
    EXPECT_FALSE(TimeManager::isTimeScaleChanged);
    // The tween is killed without completing, but setting the scale back to 1 completes the slow
    // motion, so its callback still runs exactly once.
    EXPECT_EQ(slowmotionDone, 1);
    // A further second shows that nothing goes on easing the scale in the new session.
    Frames(60);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(SessionTest, StaticRestartHandlersOutliveTheSession) {
    User* first = LoadGame();
    int globalCalls = 0, instanceCalls = 0;
    // The static event belongs to no session and the other to the first one, so two restarts
    // separate them: the static handler runs both times, the instance handler once, as it goes
    // with its session.
    User::onRestartGlobal.Add([&] { ++globalCalls; });
    first->onRestart.Add([&] { ++instanceCalls; });
    const int firstId = first->GetInstanceID();
    first->Restart();
    Frames(2);
    User* second = User::instance;
    ASSERT_NE(second->GetInstanceID(), firstId);
    EXPECT_EQ(second->onRestart.Count(), 1u);  // only the new listener's own handler
    second->Restart();
    EXPECT_EQ(globalCalls, 2);
    EXPECT_EQ(instanceCalls, 1);
}

TEST_F(SessionTest, InternetConnectionFollowsReachability) {
    User* u = LoadGame();
    struct {
        NetworkReachability r;
        bool connected;
    } cases[] = {{NetworkReachability::NotReachable, false},
                 {NetworkReachability::ReachableViaLocalAreaNetwork, true},
                 {NetworkReachability::ReachableViaCarrierDataNetwork, true}};
    for (const auto& c : cases) {
        // Replaces the device's real state, so the result does not depend on the network of the
        // machine running the test.
        SystemServices::SetReachabilityOverride(c.r);
        EXPECT_EQ(u->InternetConnection(), c.connected);
    }
}

TEST_F(SessionTest, LoadDataMarksTheDataLoaded) {
    SceneManager::LoadSceneImmediate(User::kGameSceneIndex);
    User* u = User::instance;
    // Called directly, with no frame run, so the loaded event comes alone, without the rest of the
    // start sequence.
    u->LoadData();
    EXPECT_TRUE(u->dataLoaded);
    EXPECT_EQ(g_log, (std::vector<std::string>{"loaded"}));
    // Loading is what allows saving: the same call before it stores nothing.
    u->SaveData();
    EXPECT_EQ(StoredSaves(), 1);
}

}  // namespace
