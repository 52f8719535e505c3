// The start screen's progress bar: the stretch of five levels the next race belongs to, the won ones
// finished and the next one current.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIKeyboard.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIProgress.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

// Loads the start screen afresh for three saved stages and checks the bar's index, fill and
// caption against each other. There is no fixture, so the loop resets the engine and scenes before
// a case and clears the scenes after it.
TEST(LevelStretchTest, TheStartScreenShowsTheNextLevelInItsStretchOfFive) {
    struct Case {
        int stage;
        int current;
        const char* caption;
    };
    // The first and last level of one stretch, then one inside the next: stage 7 gives (7 - 1) % 5
    // = 1, in the stretch that starts at 6.
    for (const Case c :
         {Case{1, 0, "LEVELS 1 - 5"}, Case{5, 4, "LEVELS 1 - 5"}, Case{7, 1, "LEVELS 6 - 10"}}) {
        testing_support::ResetEngine();
        testing_support::ResetGameScenes();
        // Stored after the resets and before the load, so the screen comes up with this stage.
        PlayerPrefs::SetInt("Stage", c.stage);
        testing_support::LoadGameScene();
        HeadlessDriver driver;
        ASSERT_TRUE(driver.RunUntil([] { return UIKeyboard::TopScreenWithButton() != nullptr; }, 600));
        auto* start = UIManager::GetModule<HC::Core::UIStart>();
        ASSERT_TRUE(start);
        UIProgress* bar = start->GetComponentInChildren<UIProgress>();
        ASSERT_TRUE(bar) << "the start screen shows the stretch";
        EXPECT_EQ(bar->currentProgressIndex(), c.current) << c.stage;
        // Only won levels fill the bar: stage 5 has four behind it, so 4 / 5 = 0.8.
        EXPECT_NEAR(bar->CurrentProgress(), c.current / 5.0f, 1e-5) << c.stage;
        bool captioned = false;
        // Name and text must match on the same object; one such text is enough.
        for (ui::Text* t : start->GetComponentsInChildren<ui::Text>())
            captioned |= t->gameObject()->name == "Stretch Caption" && t->text == c.caption;
        EXPECT_TRUE(captioned) << c.caption;
        testing_support::ClearGameScenes();
    }
}
