/*
 * Runs the game's scenes headless, a set number of frames at a time, and checks the objects
 * standing afterwards. Two tests boot through the "Loading" scene until the session's data is
 * loaded, then look at the cameras, sound and settings or play through several restarts. The last
 * loads the game scene directly and measures its start screen. Scene loads replace the session
 * object, so the tests read `User::instance` again after each one instead of keeping a pointer.
 */
#include <gtest/gtest.h>
#include <array>

#include "engine/audio/Audio.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/render/Camera.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/camera/TransformFollower.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/Settings.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;
using namespace HC::Core;

namespace {

class GameScenesTest : public testing_support::GameScenesTest {
protected:
    HeadlessDriver driver;
    // Boots from "Loading" and runs until the game scene's session has started.
    void Boot() {
        // A failed assertion in here ends only this helper, not the calling test, so callers check
        // the instances again before using them.
        SceneManager::LoadSceneImmediate(0);
        EXPECT_EQ(SceneManager::GetActiveScene()->name, "Loading");
        // The cap of 60 * 60 = 3600 keeps a boot that never loads its data from hanging the test
        // run.
        driver.RunUntil([] { return User::instance && User::instance->dataLoaded; }, 60 * 60);
        ASSERT_TRUE(User::instance);
    }
};

// What `flume --headless` does: boot "Loading", hand over to "Game", run.
TEST_F(GameScenesTest, BootReachesTheGameSceneAndRuns) {
    Boot();
    // Run returns how many frames it ran; fewer than 300 would mean the loop stopped early.
    EXPECT_EQ(driver.Run(300), 300);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Game");
    EXPECT_EQ(SceneManager::BuildIndexOf("Game"), User::kGameSceneIndex);

    User* user = User::instance;
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->dataLoaded);
    ASSERT_TRUE(user->settings);
    EXPECT_EQ(Settings::GetSettings(), user->settings.get());
    EXPECT_TRUE(user->database);
    EXPECT_TRUE(TimeManager::instance);

    CameraManager* cameras = CameraManager::instance;
    ASSERT_NE(cameras, nullptr);
    ASSERT_TRUE(cameras->userCamera && cameras->mainCamera && cameras->uiCamera);
    // The follower carries the game camera.
    EXPECT_EQ(cameras->userCamera->gameObject(), cameras->mainCamera->gameObject());
    EXPECT_EQ(Camera::main(), cameras->mainCamera.get());
    EXPECT_NE(cameras->uiCamera.get(), cameras->mainCamera.get());
    EXPECT_GT(cameras->uiCamera->depth, cameras->mainCamera->depth);

    AudioHandler* audio = AudioHandler::instance;
    ASSERT_NE(audio, nullptr);
    // Living in the persistent scene, not in "Game", is what lets this one object outlast level
    // restarts.
    EXPECT_EQ(audio->gameObject()->scene(), SceneManager::GetPersistentScene());
    EXPECT_GT(audio->clips.count("key_pickUp"), 0u);
    EXPECT_TRUE(AudioHandler::soundsOn);
    EXPECT_TRUE(AudioHandler::musicOn());
    EXPECT_TRUE(audio->musicSource->isPlaying());
}

TEST_F(GameScenesTest, RestartsBuildAFreshLevelAroundOneAudioService) {
    Boot();
    const int audioId = AudioHandler::instance->GetInstanceID();
    for (int level = 0; level < 3; ++level) {
        User* user = User::instance;
        ASSERT_NE(user, nullptr);
        // The id is copied before the restart because the session may be gone afterwards, and a
        // new object could reuse the old address, so comparing pointers would prove nothing.
        const int id = user->GetInstanceID();
        user->RunGame();
        user->Win();
        user->Restart();
        // The new session must be in place, with its data loaded, within these two frames.
        driver.Run(2);
        ASSERT_TRUE(User::instance);
        EXPECT_NE(User::instance->GetInstanceID(), id);
        EXPECT_TRUE(User::instance->dataLoaded);
        EXPECT_EQ(AudioHandler::instance->GetInstanceID(), audioId);
        EXPECT_TRUE(CameraManager::instance);
    }
    // Three rounds of winning and restarting must leave no changed time scale behind.
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace

// A process that does not hold the data folder says so where a player at a window looks: on the start
// screen, not only on the terminal; one that holds it shows nothing of the kind.
TEST_F(GameScenesTest, TheStartScreenSaysWhenThisRunSavesNothing) {
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "saving" : "not saving");
        // Set before the scene loads, so that the text is already there when the start screen is
        // built.
        User::notSavingNotice = saving ? "" : "NOT SAVING\nthe game is already open with this save";
        SceneManager::UnloadAll();
        SceneManager::LoadSceneImmediate(User::kGameSceneIndex);
        driver.Run(2);
        const ui::Text* notice = nullptr;
        for (ui::Text* text : FindObjectsOfType<ui::Text>())
            if (text->gameObject()->name == "Not Saving Text") notice = text;
        if (saving) {
            EXPECT_EQ(notice, nullptr);
        } else {
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->text, User::notSavingNotice);
            EXPECT_EQ(notice->transform()->parent()->gameObject()->name, "UIStart");
            // Nothing drawn over it: the level row, built after it, once stood exactly on top of it.
            const auto box = [](const Transform* t) {
                // Corners 0 and 2 are diagonal opposites; taking the min and max of each axis
                // gives {left, bottom, right, top}.
                Vector3 k[4];
                dynamic_cast<const ui::RectTransform*>(t)->GetWorldCorners(k);
                return std::array<float, 4>{std::min(k[0].x, k[2].x), std::min(k[0].y, k[2].y),
                                            std::max(k[0].x, k[2].x), std::max(k[0].y, k[2].y)};
            };
            const GameObject* row = nullptr;
            for (Transform* child : notice->transform()->parent()->children())
                if (child->gameObject()->name == "Level Row") row = child->gameObject();
            ASSERT_NE(row, nullptr);
            const auto n = box(notice->transform()), r = box(row->transform());
            // Boxes overlap only if they do so on both axes. The comparisons are strict, so a row
            // spanning y 100 to 140 under a notice spanning 140 to 180 passes: 140 < 140 is false.
            EXPECT_FALSE(n[0] < r[2] && r[0] < n[2] && n[1] < r[3] && r[1] < n[3])
                << "the level row covers it";
        }
    }
    // The string is static and outlives the scenes, so a value left here would show up in later
    // tests of the same process.
    User::notSavingNotice.clear();
}
