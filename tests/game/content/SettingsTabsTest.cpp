// The settings card's tab strip: SOUND shows music, sounds and haptics, COMFORT the comfort switches;
// a click on a tab switches, and a click on a switch of the shown tab changes its setting.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/core/ComfortSettings.hpp"
#include "game/ui/UIKeyboard.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UISettings.hpp"
#include "game/ui/UIToggles.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

namespace {

// Opens the settings card on the start screen and checks which switch rows are active under each
// tab. Rows are looked up by caption and tabs by object name, and a null lookup is asserted before
// the first use of each row and of the comfort tab. The test then goes to the second tab, flips
// one switch there and returns to the first, so each step relies on the tab left by the one
// before.
class SettingsTabsTest : public testing_support::StartScreenTest {
protected:
    void Click(const Component* c) { TapOn(c, 30); }
    // The row of that caption, when it is shown.
    static GameObject* Row(const UISettings* s, const std::string& caption) {
        // Passing true takes in inactive objects too. Without it the rows of the tab that is not
        // shown would come back null, and the checks that they are hidden could not run.
        for (ui::Toggle* t : s->GetComponentsInChildren<ui::Toggle>(true)) {
            // The caption is the name of the toggle's parent object, not of the toggle itself.
            GameObject* row = t->transform()->parent()->gameObject();
            if (row->name == caption) return row;
        }
        return nullptr;
    }
    static ui::Button* Tab(const UISettings* s, const std::string& name) {
        for (ui::Button* b : s->GetComponentsInChildren<ui::Button>(true))
            if (b->gameObject()->name == name) return b;
        return nullptr;
    }
};

}  // namespace

TEST_F(SettingsTabsTest, TheTabsShowOneGroupOfSwitchesAtATimeAndTheirSwitchesTakeClicks) {
    auto* settings = UIManager::GetModule<UISettings>();
    ASSERT_TRUE(settings);
    settings->Show();
    driver.Run(40);
    const char* sound[] = {"Music", "Sounds", "Haptics"};
    const char* comfort[] = {"Ghost", "Reduced motion", "Colour-blind"};
    for (const char* name : sound) {
        ASSERT_TRUE(Row(settings, name)) << name;
        EXPECT_TRUE(Row(settings, name)->activeInHierarchy()) << name << " on the first tab";
    }
    for (const char* name : comfort) {
        ASSERT_TRUE(Row(settings, name)) << name;
        EXPECT_FALSE(Row(settings, name)->activeInHierarchy()) << name << " waits on the second tab";
    }
    ui::Button* comfortTab = Tab(settings, "COMFORT Tab");
    ASSERT_TRUE(comfortTab);
    Click(comfortTab);
    for (const char* name : sound)
        EXPECT_FALSE(Row(settings, name)->activeInHierarchy()) << name;
    for (const char* name : comfort)
        EXPECT_TRUE(Row(settings, name)->activeInHierarchy()) << name;
    // Tabs count from 0, so COMFORT, the second, is 1.
    EXPECT_EQ(settings->GetComponentInChildren<UIToggles>()->current, 1);

    // Compared with its earlier value, so the check holds whichever way the switch starts.
    const bool before = ComfortSettings::Get(ComfortSettings::Switch::ColourBlindSafe);
    Click(Row(settings, "Colour-blind")->GetComponentInChildren<ui::Toggle>());
    EXPECT_NE(ComfortSettings::Get(ComfortSettings::Switch::ColourBlindSafe), before)
        << "a click on its switch";

    Click(Tab(settings, "SOUND Tab"));
    for (const char* name : sound)
        EXPECT_TRUE(Row(settings, name)->activeInHierarchy()) << name;
}
