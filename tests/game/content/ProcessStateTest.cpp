// One reset puts the whole process back as it starts: after a level has booted and its race has run,
// engine::Statics::ResetAll leaves no scene object, no instance, no session flag or counter and no
// slowed clock behind, and the next boot runs as the first one of a process did.
#include <gtest/gtest.h>

#include "engine/audio/Audio.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/Player.hpp"
#include "game/ui/UIManager.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using namespace HC::Core;

namespace {

class ProcessStateTest : public testing_support::EngineTest {
protected:
    HeadlessDriver driver;
    // Boots from "Loading", presses play through the session and lets the race run a while.
    void BootAndRace() {
        Audio::UseSilent();
        PlayerPrefs::Close();
        PlayerPrefs::DeleteAll();
        RegisterGameScenes();
        SceneManager::LoadSceneImmediate(0);
        driver.RunUntil([] { return User::instance && User::instance->dataLoaded; }, 60 * 60);
        ASSERT_TRUE(User::instance);
        User::instance->RunGame();
        driver.Run(120);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Audio::ResetForTests();
        PlayerPrefs::DeleteAll();
    }
};

TEST_F(ProcessStateTest, OneResetLeavesNothingOfARaceBehind) {
    BootAndRace();
    ASSERT_TRUE(User::gameLoaded);
    ASSERT_GT(StageManager::totalLevelsStarted, 0);
    const bool first[] = {User::instance && User::instance->gameIsRunning,
                          StageManager::instance != nullptr,
                          GameManager::instance != nullptr,
                          UIManager::instance != nullptr,
                          CameraManager::instance != nullptr,
                          UserData::instance != nullptr,
                          AudioHandler::instance != nullptr,
                          Player::user != nullptr};
    for (bool up : first)
        EXPECT_TRUE(up);
    // A slow motion left running would slow the next race's start.
    TimeManager::SetTimescale(0.3f);

    Statics::ResetAll();
    EXPECT_TRUE(SceneManager::LoadedScenes().empty());
    EXPECT_FALSE(User::instance);
    EXPECT_FALSE(StageManager::instance);
    EXPECT_FALSE(GameManager::instance);
    EXPECT_FALSE(UIManager::instance);
    EXPECT_FALSE(CameraManager::instance);
    EXPECT_FALSE(UserData::instance);
    EXPECT_FALSE(AudioHandler::instance);
    EXPECT_FALSE(Player::user);
    EXPECT_FALSE(User::gameLoaded);
    EXPECT_EQ(StageManager::totalLevelsStarted, 0);
    EXPECT_EQ(StageManager::sessionLevelsPassedCount, 0);
    EXPECT_FALSE(UserData::findMoneyCounter);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(TimeManager::isTimeScaleChanged);
    EXPECT_EQ(Time::frameCount(), 0);

    // The next boot is a first run of the process again: its session counts one level started.
    BootAndRace();
    ASSERT_TRUE(User::instance);
    EXPECT_TRUE(User::instance->gameIsRunning);
    EXPECT_EQ(StageManager::totalLevelsStarted, 1);
}

}  // namespace
