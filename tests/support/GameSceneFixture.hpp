#pragma once
// Whole game scenes for tests: the race scene as the game builds it (session, race, screens), and
// whole races played by the autopilot, each from a clean engine and an empty store, silent.
// Tests that include this link game_content.
#include "engine/audio/Audio.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIKeyboard.hpp"
#include "game/ui/UIManager.hpp"
#include "support/EngineFixture.hpp"

namespace testing_support {

class RaceRunTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FreshRace();
    }
    void TearDown() override {
        FreshRace();
        EngineTest::TearDown();
    }
};

// The game's scenes registered over a silent audio service and an empty store; LoadGameScene loads
// the race scene as a restart does.
inline void ResetGameScenes() {
    ResetEngine();
    engine::Audio::ResetForTests();
    engine::Audio::UseSilent();
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::DeleteAll();
    RegisterGameScenes();
}

inline void ClearGameScenes() {
    ResetEngine();
    engine::Audio::ResetForTests();
    engine::PlayerPrefs::DeleteAll();
}

inline void LoadGameScene() {
    engine::SceneManager::LoadSceneImmediate(HC::Core::User::kGameSceneIndex);
}

// The start screen when it is up and the save has been read (where a player can press PLAY), or null.
inline HC::Core::UIStart* ShownStartScreen() {
    auto* start = UIManager::GetModule<HC::Core::UIStart>();
    return start && start->gameObject()->activeSelf() && HC::Core::User::instance &&
                   HC::Core::User::instance->dataLoaded
               ? start
               : nullptr;
}

// The game's scenes registered (ResetGameScenes) for each test, nothing of them left after it.
class GameScenesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetGameScenes();
    }
    void TearDown() override {
        ClearGameScenes();
        EngineTest::TearDown();
    }
};

// The game's scenes over a silent audio service and an empty store, with rewarded videos that play for
// half a second: for tests that play race after race through the real flow, loading the scenes themselves.
class GameSessionTest : public GameScenesTest {
protected:
    engine::HeadlessDriver driver;

    void SetUp() override {
        GameScenesTest::SetUp();
        engine::AdBehaviour quick;
        quick.videoLength = 0.5f;
        engine::AdMediation::SetBehaviour(quick);
    }
};

// The race scene loaded as a player meets it, with scripted input: each test starts once a screen with a
// button (the start screen) is up.
class StartScreenTest : public GameScenesTest {
protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        script = &engine::ScriptedInput::Install();
        LoadGameScene();
        // RunUntil counts frames, so the screen itself is what is asserted.
        driver.RunUntil([] { return UIKeyboard::TopScreenWithButton() != nullptr; }, 600);
        ASSERT_NE(UIKeyboard::TopScreenWithButton(), nullptr) << "no screen with a button after 10 s";
    }
    void TearDown() override {
        GameScenesTest::TearDown();
        engine::Input::SetBackend(nullptr);
    }
    // A tap where `c` stands on the screen, then `frames` frames for what it starts.
    void TapOn(const engine::Component* c, int frames) {
        const engine::Vector3 p = c->transform()->position();
        script->Tap(script->frame() + 1, {p.x, p.y});
        driver.Run(frames);
    }

    engine::HeadlessDriver driver;
    engine::ScriptedInput* script = nullptr;
};

}  // namespace testing_support
