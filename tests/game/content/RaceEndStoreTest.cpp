// The race's coins and the level's advance reach the store together. A game process wins a race and
// is killed (SIGKILL, nothing flushed) at moments from the end of the race on: right after the win,
// on its next frames, on the finish screen, after the plain or the x3 choice, and in the screens that
// follow. Each time the store holds the next level and the race's coins together, and the next start
// of the game shows those coins.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/platform/AnalyticsSdk.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/levels/StageManager.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMetaFlow.hpp"
#include "game/ui/UIMoneys.hpp"
#include "game/ui/UIRaceReward.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;
using namespace HC::Core;

namespace {

constexpr int kCoinsBefore = 500;
constexpr int kLevelBefore = 2;

// What the child saw before it was killed, sent up a pipe.
struct Seen {
    int rewardCoins = 0;  // the plain amount of the race's reward
    int paidCoins = 0;    // what the reward had paid in all when the kill came
};

struct KillPoint {
    const char* name;
    // Runs in the game process after the win; the kill follows it at once.
    std::function<void(HeadlessDriver&, UIRaceReward*)> after;
};

class RaceEndStoreTest : public testing_support::EngineTest {
protected:
    std::string dir_, store_;

    void SetUp() override {
        EngineTest::SetUp();
        testing_support::ResetGameScenes();
        dir_ = std::filesystem::temp_directory_path() / ("flume-raceend-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        store_ = dir_ + "/prefs.db";
    }
    void TearDown() override {
        testing_support::ClearGameScenes();
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }

    static bool WaitForStart(HeadlessDriver& driver) {
        driver.RunUntil([] { return testing_support::ShownStartScreen() != nullptr; }, 60 * 60);
        return testing_support::ShownStartScreen() != nullptr;
    }

    // The game process: a stored purse and level, a race won, the kill point's steps, then SIGKILL.
    [[noreturn]] void Child(const KillPoint& point, int pipeOut) {
        AdBehaviour quick;
        quick.videoLength = 0.5f;
        AdMediation::SetBehaviour(quick);
        Analytics::ClearSession();
        if (!PlayerPrefs::Open(store_)) _exit(10);
        HeadlessDriver driver;
        User::gameLoaded = false;
        testing_support::LoadGameScene();
        if (!WaitForStart(driver)) _exit(11);
        User* session = User::instance.get();
        session->RunGame();
        driver.Run(60);
        session->Win();
        auto* finish = UIManager::GetModule<UIFinish>();
        UIRaceReward* reward = finish ? finish->GetComponent<UIRaceReward>() : nullptr;
        if (!reward) _exit(12);
        point.after(driver, reward);
        Seen seen{reward->coins(), UIRaceReward::lastCoinsPaid};
        if (write(pipeOut, &seen, sizeof seen) != sizeof seen) _exit(13);
        raise(SIGKILL);
        _exit(14);
    }

    Seen KillAfter(const KillPoint& point) {
        PlayerPrefs::Close();
        PlayerPrefs::DeleteAll();
        std::filesystem::remove(store_);
        std::filesystem::remove(store_ + "-wal");
        std::filesystem::remove(store_ + "-shm");
        EXPECT_TRUE(PlayerPrefs::Open(store_));
        PlayerPrefs::SetInt("moneys", kCoinsBefore);
        PlayerPrefs::SetInt("Stage", kLevelBefore);
        EXPECT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Close();

        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            Child(point, fds[1]);
        }
        close(fds[1]);
        Seen seen;
        const bool heard = read(fds[0], &seen, sizeof seen) == sizeof seen;
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the game process ended with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_TRUE(heard);
        return seen;
    }
};

}  // namespace

TEST_F(RaceEndStoreTest, KilledAnyMomentAfterTheRaceTheStoreHoldsTheCoinsAndTheLevelTogether) {
    const KillPoint points[] = {
        {"right after the win", [](HeadlessDriver&, UIRaceReward*) {}},
        {"on the next frame", [](HeadlessDriver& d, UIRaceReward*) { d.Run(1); }},
        {"on the finish screen, nothing chosen", [](HeadlessDriver& d, UIRaceReward*) { d.Run(180); }},
        {"after \"No thanks\"",
         [](HeadlessDriver& d, UIRaceReward* r) {
             d.Run(120);
             r->Take(false);
             d.Run(2);
         }},
        {"while the x3 video plays",
         [](HeadlessDriver& d, UIRaceReward* r) {
             d.Run(60);
             r->Take(true);
             d.Run(10);
         }},
        {"after the x3 video paid",
         [](HeadlessDriver& d, UIRaceReward* r) {
             d.Run(60);
             r->Take(true);
             d.RunUntil([r] { return r->taken(); }, 600);
             d.Run(1);
         }},
        {"in the screens after the finish",
         [](HeadlessDriver& d, UIRaceReward* r) {
             d.Run(60);
             r->Take(false);
             d.Run(60);
             if (auto* finish = UIManager::GetModule<UIFinish>()) finish->Complete();
             d.Run(90);
         }},
    };
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.name);
        const Seen seen = KillAfter(point);
        ASSERT_GT(seen.rewardCoins, 0);
        ASSERT_TRUE(PlayerPrefs::Open(store_));
        EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), kLevelBefore + 1);
        EXPECT_EQ(PlayerPrefs::GetInt("moneys", 0), kCoinsBefore + seen.paidCoins);
        EXPECT_GE(seen.paidCoins, seen.rewardCoins);
        PlayerPrefs::Close();
    }
}

// A player who closes the game on the finish screen finds the race's coins on the next start, shown
// on the counter and in the wallet, on the next level.
TEST_F(RaceEndStoreTest, TheNextStartShowsTheCoinsOfARaceClosedOnTheFinishScreen) {
    const Seen seen =
        KillAfter({"on the finish screen", [](HeadlessDriver& d, UIRaceReward*) { d.Run(120); }});
    ASSERT_GT(seen.rewardCoins, 0);
    ASSERT_TRUE(PlayerPrefs::Open(store_));
    HeadlessDriver driver;
    User::gameLoaded = false;
    testing_support::LoadGameScene();
    ASSERT_TRUE(WaitForStart(driver));
    driver.Run(90);  // the counter counts up to the balance
    ASSERT_TRUE(UserData::instance);
    EXPECT_EQ(UserData::instance->moneys, kCoinsBefore + seen.rewardCoins);
    ASSERT_TRUE(StageManager::instance);
    EXPECT_EQ(StageManager::instance->currentStageID, kLevelBefore + 1);
    auto* counter = UIManager::GetModule<UIMoneys>();
    ASSERT_TRUE(counter && !counter->moneyTypes.empty() && counter->moneyTypes.front().text);
    EXPECT_EQ(counter->moneyTypes.front().tempMoneys, kCoinsBefore + seen.rewardCoins);
}
