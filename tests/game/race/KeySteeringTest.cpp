// Keys and the pad steer the boat through the same drag as a finger: holding a steering key moves
// the boat exactly as a finger sliding at the keys' speed would.
#include <gtest/gtest.h>

#include "BoatRaceFixture.hpp"
#include "engine/input/Input.hpp"

using engine::KeyCode;
using HC::Core::UserInput;

namespace {

class KeySteeringTest : public race_test::BoatRaceTest {
protected:
    // Frames run at 60 a second and physics steps at 50: start each gesture on the same beat.
    void WaitForBeat() {
        while (script->frame() % 6 != 0)
            Frames(1);
    }
    // Back to straight ahead: nothing held, the steering recentred.
    void Recentre() {
        Frames(60);
        ASSERT_EQ(player()->horizontalValue, 0);
    }
    // The steering after a finger slides `frames` frames at the keys' speed (sign: direction).
    float FingerSlide(float sign, int frames) {
        WaitForBeat();
        const int f = script->frame();
        const float step = sign * UserInput::kKeyDragSpeed / 60.0f;
        // The press frame reports no movement: the finger goes down a frame before the first step.
        script->Press(f, Pixels(0.5f, 0.3f));
        for (int i = 1; i <= frames; ++i)
            script->MoveTo(f + i, Pixels(0.5f + step * static_cast<float>(i), 0.3f));
        Frames(frames + 1);
        const float v = player()->horizontalValue;
        script->Release(script->frame());
        return v;
    }
    float KeyHold(KeyCode key, int frames) {
        WaitForBeat();
        const int f = script->frame();
        script->KeyDown(f + 1, key);
        script->KeyUp(f + 1 + frames, key);
        Frames(frames + 1);
        return player()->horizontalValue;
    }
};

}  // namespace

TEST_F(KeySteeringTest, AHeldKeyTurnsTheBoatLikeAFingerSlidingAtTheKeysSpeed) {
    BuildLevel(Straight(600));
    StartRace();
    ASSERT_TRUE(player());
    const float right = FingerSlide(1, 8);
    Recentre();
    const float left = FingerSlide(-1, 8);
    Recentre();
    ASSERT_GT(right, 0.05f);
    ASSERT_LT(right, 1.0f) << "short enough not to reach full lock";
    EXPECT_FLOAT_EQ(left, -right);
    const struct {
        KeyCode key;
        float expected;
    } cases[] = {{KeyCode::RightArrow, right}, {KeyCode::D, right}, {KeyCode::GamepadDpadRight, right},
                 {KeyCode::LeftArrow, left},   {KeyCode::A, left},  {KeyCode::GamepadDpadLeft, left}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // Pixels and viewport widths round differently; a drag of the same size, to within that.
        EXPECT_NEAR(KeyHold(c.key, 8), c.expected, 1e-4f);
        Recentre();
    }
}

TEST_F(KeySteeringTest, ThePadsStickSteersInProportionPastItsDeadZone) {
    BuildLevel(Straight(600));
    StartRace();
    const float full = KeyHold(KeyCode::RightArrow, 8);
    Recentre();
    engine::Input::Push(engine::InputEvent::GamepadStick({0.1f, 0}));
    Frames(2);
    EXPECT_EQ(UserInput::KeySteering(), 0) << "inside the dead zone";
    engine::Input::Push(engine::InputEvent::GamepadStick({0.6f, 0}));
    Frames(1);
    EXPECT_FLOAT_EQ(UserInput::KeySteering(), 0.5f);
    engine::Input::Push(engine::InputEvent::GamepadStick({0, 0}));
    Recentre();
    WaitForBeat();
    Frames(1);
    engine::Input::Push(engine::InputEvent::GamepadStick({1, 0}));
    Frames(8);
    EXPECT_NEAR(player()->horizontalValue, full, 1e-5f);
    engine::Input::Push(engine::InputEvent::GamepadStick({0, 0}));
}
