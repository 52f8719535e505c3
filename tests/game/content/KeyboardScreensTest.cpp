// Keys on the screens of a level: Space presses the big button of the screen on top, Escape opens
// and closes the pause menu during the race, and the start screen shows the keys once.
#include <gtest/gtest.h>

#include "engine/audio/Audio.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIFortuneWheel.hpp"
#include "game/ui/UIKeyboard.hpp"
#include "game/ui/UIManager.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;
using HC::Core::User;

namespace {

class KeyboardScreensTest : public testing_support::GameScenesTest {
protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        script = &ScriptedInput::Install();
    }
    void TearDown() override {
        GameScenesTest::TearDown();
        Input::SetBackend(nullptr);
    }
    // The race scene, its start screen faded in.
    void LoadRace() {
        testing_support::LoadGameScene();
        ASSERT_TRUE(driver.RunUntil([] { return UIKeyboard::TopScreenWithButton() != nullptr; }, 600));
    }
    void Press(KeyCode key) {
        script->KeyPress(script->frame(), key);
        driver.Run(2);
    }
    static bool Shown(const UIScreen* s) { return s && s->gameObject()->activeSelf(); }
    static bool HasKeysHint() {
        auto* start = UIManager::GetModule<HC::Core::UIStart>();
        for (ui::Text* t : start->GetComponentsInChildren<ui::Text>(true))
            if (t->gameObject()->name == "Keys") return true;
        return false;
    }

    HeadlessDriver driver;
    ScriptedInput* script = nullptr;
};

}  // namespace

TEST_F(KeyboardScreensTest, SpacePlaysEscapePausesAndResumes) {
    LoadRace();
    User* session = User::instance.get();
    EXPECT_EQ(UIKeyboard::TopScreenWithButton(), UIManager::GetModule<HC::Core::UIStart>());
    Press(KeyCode::Escape);
    EXPECT_FALSE(Shown(UIManager::GetModule<UIHome>())) << "no pause before the race";
    Press(KeyCode::Space);
    EXPECT_TRUE(session->gameIsRunning);

    driver.Run(30);
    Press(KeyCode::Escape);
    auto* home = UIManager::GetModule<UIHome>();
    EXPECT_TRUE(Shown(home));
    EXPECT_FALSE(session->gameIsRunning);
    // Once the menu has faded in, Escape (or its Resume button, by Enter) takes the race up again.
    driver.Run(30);
    EXPECT_EQ(UIKeyboard::TopScreenWithButton(), home);
    Press(KeyCode::Escape);
    driver.Run(30);
    EXPECT_FALSE(Shown(home));
    EXPECT_TRUE(session->gameIsRunning);
    Press(KeyCode::GamepadStart);
    driver.Run(30);
    EXPECT_TRUE(Shown(home));
    Press(KeyCode::Return);
    driver.Run(30);
    EXPECT_FALSE(Shown(home));
    EXPECT_TRUE(session->gameIsRunning);
}

TEST_F(KeyboardScreensTest, TheStartScreenShowsTheKeysOnce) {
    LoadRace();
    EXPECT_TRUE(HasKeysHint());
    SceneManager::LoadSceneImmediate(User::kGameSceneIndex);
    driver.Run(2);
    EXPECT_FALSE(HasKeysHint());
}

TEST_F(KeyboardScreensTest, EnterOnTheStartScreensWheelSpinsItAndStartsNoRace) {
    LoadRace();
    User* session = User::instance.get();
    ui::Button* open = nullptr;
    for (ui::Button* b : UIManager::GetModule<HC::Core::UIStart>()->GetComponentsInChildren<ui::Button>(true))
        if (b->gameObject()->name == "Lucky Wheel") open = b;
    ASSERT_NE(open, nullptr);
    open->Press();
    UIFortuneWheel* wheel = UIFortuneWheel::instance.get();
    ASSERT_TRUE(wheel && wheel->isOpen());
    driver.Run(60);
    Press(KeyCode::Return);
    EXPECT_FALSE(session->gameIsRunning) << "the key went to PLAY under the wheel";
    EXPECT_EQ(wheel->spinsComplete(), 1);
    // Spun, paid and back to the choice: the key takes the wheel's own way out, not the race.
    ASSERT_TRUE(driver.RunUntil([wheel] { return wheel->widgets().noThanksButton->color.a >= 0.9f; }, 900));
    driver.Run(10);
    Press(KeyCode::Space);
    driver.Run(60);
    EXPECT_FALSE(wheel->isOpen());
    EXPECT_FALSE(session->gameIsRunning);
}

// The screens opened from the start screen's buttons cover it: a confirm key there leaves them and never
// presses PLAY underneath, which started a race behind them.
TEST_F(KeyboardScreensTest, EnterOnAScreenOverTheStartScreenLeavesItAndStartsNoRace) {
    for (const char* opener : {"Upgrades", "Shop", "Tools"}) {
        SCOPED_TRACE(opener);
        LoadRace();
        User* session = User::instance.get();
        auto* start = UIManager::GetModule<HC::Core::UIStart>();
        ui::Button* open = nullptr;
        for (ui::Button* b : start->GetComponentsInChildren<ui::Button>(true))
            if (b->gameObject()->name == opener) open = b;
        ASSERT_NE(open, nullptr);
        open->Press();
        driver.Run(60);
        UIScreen* over = UIKeyboard::TopScreenWithButton();
        ASSERT_NE(over, nullptr);
        EXPECT_NE(over, start) << "the key would press PLAY";
        Press(KeyCode::Return);
        driver.Run(60);
        EXPECT_FALSE(session->gameIsRunning) << "a race started under the screen";
        EXPECT_FALSE(over->gameObject()->activeSelf()) << "the key did not leave the screen";
        testing_support::ClearGameScenes();
        testing_support::ResetGameScenes();
    }
}
