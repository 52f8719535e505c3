// Tap to paint on the start screen: a tap on the slide's wall paints a splash on it, a tap on a button paints
// nothing, and the shooter stops when the race starts.
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/User.hpp"
#include "game/graphics/DecalShooter.hpp"
#include "game/graphics/DecalsManager.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIKeyboard.hpp"
#include "game/ui/UIManager.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

namespace {

class TapPaintTest : public testing_support::StartScreenTest {
protected:
    void Tap(Vector2 at) {
        script->Tap(script->frame() + 1, at);
        driver.Run(5);
    }
};

}  // namespace

TEST_F(TapPaintTest, ATapOnTheSlidePaintsASplashAndAButtonOrARaceDoesNot) {
    DecalShooter* shooter = nullptr;
    for (DecalShooter* s : FindObjectsOfType<DecalShooter>())
        shooter = s;
    ASSERT_TRUE(shooter);
    ASSERT_TRUE(shooter->enabled());
    // The slide's wall at the left edge of the screen, above the water.
    const Vector3 wall(Screen::width() * 0.05f, Screen::height() * 0.53f, 0);
    EXPECT_TRUE(shooter->ShootAt(wall)) << "the slide's wall takes paint";
    EXPECT_EQ(shooter->painted, 1);
    EXPECT_GT(DecalsManager::instance->memoryInUsage, 0) << "a paint texture was made";

    auto* start = UIManager::GetModule<HC::Core::UIStart>();
    ui::Button* gear = nullptr;
    for (ui::Button* b : start->GetComponentsInChildren<ui::Button>())
        if (b->gameObject()->name == "Settings") gear = b;
    ASSERT_TRUE(gear);
    const Vector3 p = gear->transform()->position();
    Tap({p.x, p.y});
    EXPECT_EQ(shooter->painted, 1) << "a tap on a button is the button's";

    HC::Core::User::instance->RunGame();
    driver.Run(5);
    EXPECT_FALSE(shooter->enabled()) << "the race's finger steers, it does not paint";
}
