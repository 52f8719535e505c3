/*
 * Feeds scripted or pushed device events to the input system and checks what a game reads from it
 * frame by frame. Each test installs a backend, mostly a ScriptedInput whose steps are tied to
 * frame numbers or seconds, then runs frames and queries buttons, keys and touches in between.
 * Script frames count from 0, so a step at 0 is visible after the first frame run. Mouse and
 * finger act as two views of one primary pointer: a left mouse press also appears as touch 0, and
 * with simulation on, the first finger also presses mouse button 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/Screen.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class InputTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(720, 1280);
        // The pointer tests rely on a finger driving the mouse; the one test that wants them
        // separate switches this off itself.
        Input::set_simulateMouseWithTouches(true);
    }
    void TearDown() override {
        // The backend is global, so the script is removed before the engine is torn down and
        // cannot play on into another test.
        Input::SetBackend(nullptr);
        EngineTest::TearDown();
    }
};

// What the game sees of the primary pointer in one frame.
struct PointerFrame {
    bool down, held, up;
    Vector2 position;
    int touches;
    TouchPhase phase;  // of touch 0, when there is one
    Vector2 delta;
};

// Used only for the failure message. The phase is printed as its enum number.
std::string Describe(const PointerFrame& f) {
    return std::string("down=") + (f.down ? "1" : "0") + " held=" + (f.held ? "1" : "0") +
           " up=" + (f.up ? "1" : "0") + " pos=(" + std::to_string(f.position.x) + "," +
           std::to_string(f.position.y) + ") touches=" + std::to_string(f.touches) +
           " phase=" + std::to_string(static_cast<int>(f.phase)) + " delta=(" + std::to_string(f.delta.x) +
           "," + std::to_string(f.delta.y) + ")";
}

// Collects one frame's pointer state. With no touch the phase stays at Canceled and the delta at
// zero; both are mere fillers, which ExpectFrames does not compare.
PointerFrame Read() {
    PointerFrame f{Input::GetMouseButtonDown(0),
                   Input::GetMouseButton(0),
                   Input::GetMouseButtonUp(0),
                   static_cast<Vector2>(Input::mousePosition()),
                   Input::touchCount(),
                   TouchPhase::Canceled,
                   {}};
    if (f.touches > 0) {
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 0);
        // Touch 0 and the mouse must agree on the position whichever device produced them. This
        // holds only in tests with a single pointer.
        EXPECT_EQ(t.position, f.position);
        f.phase = t.phase;
        f.delta = t.deltaPosition;
    }
    return f;
}

// Runs one frame for each expected entry and then compares, so entry i describes the state after
// script frame i. Phase and delta count only when a touch is expected.
void ExpectFrames(InputTest* test, const std::vector<PointerFrame>& expected) {
    for (size_t i = 0; i < expected.size(); ++i) {
        engine::AppLoop::Frame(1.0 / 60.0);
        PointerFrame got = Read();
        const PointerFrame& e = expected[i];
        bool same = got.down == e.down && got.held == e.held && got.up == e.up &&
                    got.position == e.position && got.touches == e.touches &&
                    (e.touches == 0 || (got.phase == e.phase && got.delta == e.delta));
        EXPECT_TRUE(same) << "frame " << i << "\n  expected " << Describe(e) << "\n  got      "
                          << Describe(got);
    }
}

// The same drag must read the same whether it comes from a mouse or from a finger on a touch screen.
class PointerDeviceTest : public InputTest, public ::testing::WithParamInterface<ScriptedInput::Device> {};

TEST_P(PointerDeviceTest, DragIsPressedMovingHeldAndReleasedFrameByFrame) {
    auto& script = ScriptedInput::Install(GetParam());
    EXPECT_EQ(Input::touchSupported(), GetParam() == ScriptedInput::Device::TouchScreen);
    // Pressed in frame 1, then moved in 2 steps of (60,60)/2 = (30,30) in frames 2 and 3, and
    // released in frame 4. Frame 5 has no step and shows the state after a release; the second
    // press jumps to a new place with a delta of zero.
    script.Drag(1, {100, 200}, {160, 260}, 2).Press(6, {50, 50}).Release(7);
    using P = TouchPhase;
    ExpectFrames(this,
                 {
                     {false, false, false, {0, 0}, 0, P::Began, {}},
                     {true, true, false, {100, 200}, 1, P::Began, {0, 0}},
                     {false, true, false, {130, 230}, 1, P::Moved, {30, 30}},
                     {false, true, false, {160, 260}, 1, P::Moved, {30, 30}},
                     {false, false, true, {160, 260}, 1, P::Ended, {0, 0}},
                     {false, false, false, {160, 260}, 0, P::Began, {}},  // released: the position stays
                     {true, true, false, {50, 50}, 1, P::Began, {0, 0}},
                     {false, false, true, {50, 50}, 1, P::Ended, {0, 0}},
                 });
    EXPECT_TRUE(script.finished());
}

// Runs the drag test once per device. The lambda gives the two runs readable name suffixes in
// place of an index.
INSTANTIATE_TEST_SUITE_P(Devices, PointerDeviceTest,
                         ::testing::Values(ScriptedInput::Device::Mouse, ScriptedInput::Device::TouchScreen),
                         [](const auto& info) {
                             return info.param == ScriptedInput::Device::Mouse ? std::string("Mouse")
                                                                               : std::string("TouchScreen");
                         });

TEST_F(InputTest, FingerRestingWithoutMovingIsStationaryAndHeld) {
    auto& script = ScriptedInput::Install(ScriptedInput::Device::TouchScreen);
    // The move in frame 2 goes to the place where the finger already is. A move event without
    // distance must still read as Stationary, so frames 1 to 3 look alike.
    script.Press(0, {300, 400}).MoveTo(2, {300, 400}).Release(4);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary) << i;
        EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
        EXPECT_TRUE(Input::GetMouseButton(0));
    }
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// Pushes four events at once and expects them spread over frames. A frame takes events in order
// until one would change a button that already changed in it; that event and all behind it wait.
// So frame 1 gets the first press, frame 2 the release, and frame 3 the second press together with
// Space.
TEST_F(InputTest, PressAndReleaseBetweenTwoPollsAreSeenOnSuccessiveFrames) {
    // A plain backend in place of a script, so the events come only from the Push calls below.
    Input::SetBackend(std::make_unique<InputBackend>());
    // A quick click (or a tap on a slow frame) reaches the game as down, then up; neither is lost.
    Input::Push(InputEvent::MouseDown(0, {10, 10}));
    Input::Push(InputEvent::MouseUp(0, {12, 10}));
    Input::Push(InputEvent::MouseDown(0, {14, 10}));
    Input::Push(InputEvent::KeyDown(KeyCode::Space));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(static_cast<Vector2>(Input::mousePosition()), Vector2(10, 10));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));  // queued behind the release, order kept
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(static_cast<Vector2>(Input::mousePosition()), Vector2(12, 10));
    Frames(1);
    // Space changes a different control from the second press, so both fit into the same frame.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    // With the queue empty nothing changes: button and key remain held, and their one-frame down
    // flags are gone.
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
}

// Device ids 7, 42 and 9 become finger ids 0, 1 and 0. The index passed to GetTouch is a place in
// the current list and not a finger id, so the tests check both.
TEST_F(InputTest, TouchScreenFingersGetSmallReusedIdsAndTheFirstOneDrivesTheMouse) {
    auto& script = ScriptedInput::Install(ScriptedInput::Device::TouchScreen);
    script.FingerDown(0, 7, {100, 100})
        .FingerDown(1, 42, {500, 500})
        .FingerMove(2, 42, {510, 520})
        .FingerUp(3, 7)
        .FingerDown(5, 9, {200, 200});
    // Each Frames(1) in this test plays one script frame, starting with 0.
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));  // a second finger is not a second click
    Frames(1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(10, 20));
    EXPECT_EQ(static_cast<Vector2>(Input::mousePosition()),
              Vector2(100, 100));  // follows the first finger only
    // A lifted finger is still listed for this one frame, with phase Ended, and leaves the list in
    // the next.
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Script frame 4 has no step. With finger 7 gone, finger 42 moves up to index 0 but keeps its
    // id 1.
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_FALSE(Input::GetMouseButton(0));  // the remaining finger did not take the mouse over
    // Finger 9 lands while 42 is still down. It is listed after 42 although its id is lower, and
    // it presses the mouse because no finger was driving it.
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);  // the lowest free id is given again
    EXPECT_TRUE(Input::GetMouseButtonDown(0));  // and a new first finger presses the mouse
    EXPECT_EQ(static_cast<Vector2>(Input::mousePosition()), Vector2(200, 200));
}

TEST_F(InputTest, WithoutMouseSimulationFingersLeaveTheMouseAlone) {
    Input::set_simulateMouseWithTouches(false);
    ScriptedInput::Install(ScriptedInput::Device::TouchScreen).Press(0, {100, 100});
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

// CancelAll stands for losing focus. In its frame the key and the button read as released, while
// the finger is listed once more as Canceled and not Ended, so a game can tell an interruption
// from a real lift. One frame later nothing is left.
TEST_F(InputTest, FocusLossReleasesKeysAndButtonsAndCancelsFingers) {
    auto& script = ScriptedInput::Install(ScriptedInput::Device::TouchScreen);
    script.Press(0, {100, 100}).KeyDown(0, KeyCode::LeftArrow).CancelAll(2);
    // Covers script frames 0 and 1, so the key is known to be held before the cancel in frame 2.
    Frames(2);
    ASSERT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, KeysAreDownHeldAndUpOncePerPress) {
    auto& script = ScriptedInput::Install();
    // Space goes down in frame 0 and up 2 frames later. D is pressed in frame 1 and, with the
    // default length, is up again in frame 2.
    script.KeyPress(0, KeyCode::Space, 2).KeyDown(1, KeyCode::Space).KeyPress(1, KeyCode::D);
    // The columns down, held and up are about Space, dDown is about D, and the last two cover the
    // whole keyboard.
    struct Expect {
        bool down, held, up, dDown, any, anyDown;
    };
    // In the second row anyDown is true because of D, not because of the repeated Space. In the
    // third, anyKey is already false although Space still reports its release.
    std::vector<Expect> frames = {
        {true, true, false, false, true, true},
        {false, true, false, true, true, true},  // a repeated key-down while held changes nothing
        {false, false, true, false, false, false},
        {false, false, false, false, false, false},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        Frames(1);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), frames[i].down) << i;
        EXPECT_EQ(Input::GetKey(KeyCode::Space), frames[i].held) << i;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), frames[i].up) << i;
        EXPECT_EQ(Input::GetKeyDown(KeyCode::D), frames[i].dDown) << i;
        EXPECT_EQ(Input::anyKey(), frames[i].any) << i;
        EXPECT_EQ(Input::anyKeyDown(), frames[i].anyDown) << i;
    }
    // None and Count are not keys that can be pressed; asking for them gives false.
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
}

TEST_F(InputTest, OtherMouseButtonsAreNoFingerAndMouseKeyCodesReadTheButtons) {
    // The last argument is the mouse button, here 1. Only button 0 doubles as a finger, so no
    // touch appears.
    ScriptedInput::Install().Press(0, {5, 5}, 1);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    // Button numbers outside those in use, negative ones included, read as not pressed.
    EXPECT_FALSE(Input::GetMouseButton(3));
    EXPECT_FALSE(Input::GetMouseButton(-1));
}

// The script clock reads 0 in the first frame, so with frames of 0.1 s frame 5 is at 0.5 s and
// plays the press. The release at 0.55 s falls between frames 5 and 6 and waits for frame 6.
TEST_F(InputTest, TimedStepsLandOnTheFirstFrameThatReachesThem) {
    using S = ScriptedInput::Seconds;
    auto& script = ScriptedInput::Install();
    script.Press(S{0.5}, {1, 1}).Release(S{0.55});
    int pressed = -1, released = -1;
    for (int frame = 0; frame < 10; ++frame) {
        Frames(1, 0.1);
        if (Input::GetMouseButtonDown(0)) pressed = frame;
        if (Input::GetMouseButtonUp(0)) released = frame;
    }
    EXPECT_EQ(pressed, 5);
    EXPECT_EQ(released, 6);
}

// Installing a second script replaces the backend while a button and a key are down. The held
// state must be gone at once, before a frame runs, since the old backend can no longer deliver the
// releases.
TEST_F(InputTest, ChangingTheBackendLeavesNothingHeld) {
    ScriptedInput::Install().Press(0, {1, 1}).KeyDown(0, KeyCode::A);
    Frames(1);
    ASSERT_TRUE(Input::GetMouseButton(0));
    ScriptedInput::Install();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_EQ(Input::touchCount(), 0);
    // A frame with the new, empty script must not bring the old press back.
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, TouchOutOfRangeIsACanceledPlaceholder) {
    ScriptedInput::Install();
    Frames(1);
    // The count may already include earlier errors, so the test compares against this value and
    // expects exactly one more.
    int errors = Log::Count(Log::Level::Error);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_EQ(Log::Count(Log::Level::Error), errors + 1);
}

}  // namespace
