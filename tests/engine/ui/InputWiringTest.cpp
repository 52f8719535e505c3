/*
 * Runs a tap and a drag through engine Input instead of the fixture's pointer, once as a mouse and
 * once as a touch screen. Both devices must give the same click count and scroll distance.
 */
#include <gtest/gtest.h>

#include "UiFixture.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ScrollRect.hpp"

namespace ui_test {
namespace {

// With no pointer of its own, the event system reads engine Input: the mouse, or a touch screen's fingers.
class InputWiringTest : public UiTest, public ::testing::WithParamInterface<ScriptedInput::Device> {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pointer.reset();
        Input::Init();
    }
    void TearDown() override {
        // Removes the scripted backend before the base class tears down, so that it does not reach
        // into the next test.
        Input::SetBackend(nullptr);
        UiTest::TearDown();
    }
};

TEST_P(InputWiringTest, TapsClickAndDragsScroll) {
    auto& script = ScriptedInput::Install(GetParam());
    int clicks = 0;
    Image* img = MakeImage("B", root(), {0, 300}, {300, 150});
    img->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    auto* view = MakeCentred("View", root(), {0, -300}, {600, 300});
    // Gives the view a graphic, without which the drag would have nothing to hit.
    view->gameObject()->AddComponent<Image>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = MakeRect("Content", view, {0, 0}, {0, 1}, {0, 0.5f}, {}, {1800, 0});
    // Without inertia the content stays where the drag leaves it.
    scroll->inertia = false;
    scroll->vertical = false;
    script.Tap(1, Px({0, 300}));
    script.Drag(4, Px({0, -300}), Px({0, -300}) + Vector2(-100, 0), 5);
    Frames(12);
    EXPECT_EQ(clicks, 1);
    // The drag is in screen pixels and the result in canvas units: 100 px left becomes 150 units,
    // well within the 1800 - 600 = 1200 of travel.
    EXPECT_NEAR(scroll->content->anchoredPosition().x, -150, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Devices, InputWiringTest,
                         ::testing::Values(ScriptedInput::Device::Mouse, ScriptedInput::Device::TouchScreen));

}  // namespace
}  // namespace ui_test
