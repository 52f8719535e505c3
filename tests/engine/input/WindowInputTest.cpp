// The window backend, fed with made-up SDL events the way the window driver passes them on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.hpp"
#include "engine/input/WindowInput.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/platform/WindowEvents.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// The helpers build SDL events and push them through WindowEvents::Dispatch, the entry the window
// driver uses. Input's per-frame state changes when a frame or Input::Update runs, so each test
// sends, advances, and only then reads; two events sent before one frame are seen together.
class WindowInputTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The expected positions below depend on this size: y is flipped against 1280 and finger
        // coordinates are scaled by 720 and 1280.
        Screen::SetSize(720, 1280);
        Input::SetBackend(nullptr);  // the window backend
    }
    void TearDown() override {
        // Done here as well as in SetUp, so a backend installed by a test does not outlive it.
        Input::SetBackend(nullptr);
        EngineTest::TearDown();
    }
    static void Send(const SDL_Event& e) { WindowEvents::Dispatch(e); }
    // The which field names the mouse the event comes from. Passing SDL_TOUCH_MOUSEID marks the
    // event as one SDL made from a touch.
    static SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        return e;
    }
    // Only the absolute position is filled in, not xrel and yrel, so a touch's delta has to come
    // from successive positions.
    static SDL_Event Motion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 from the top-left, not as
    // pixels. The touch device is fixed at 1, so fingers differ by id alone.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
};

TEST_F(WindowInputTest, MouseEventsArriveInScreenPixelsFromTheBottomLeft) {
    // Passing nullptr to SetBackend must have produced a WindowInput; without it no event sent
    // here would reach Input.
    ASSERT_NE(dynamic_cast<WindowInput*>(Input::backend()), nullptr);
    Send(Button(SDL_MOUSEBUTTONDOWN, 10, 20));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // SDL counts y from the top and Input from the bottom: 1280 - 20 = 1260.
    EXPECT_EQ(static_cast<Vector2>(Input::mousePosition()), Vector2(10, 1260));
    // The held left button also reads as a single touch, so touch code can be driven with a mouse.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Send(Motion(110, 20));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(100, 0));
    Send(Button(SDL_MOUSEBUTTONUP, 110, 20));
    // Sent in the same frame as the left release: both edges must survive one update. SDL numbers
    // the right button 3, while Input calls it 1.
    Send(Button(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_RIGHT));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
}

TEST_F(WindowInputTest, RealFingersAreTouchesAndTheMouseSdlMakesFromThemIsIgnored) {
    Send(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    // SDL's own copy of the touch as a mouse click; Input makes that from the finger itself.
    Send(Button(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    // If these copies were let through, the pointer would jump to (1, 1279) instead of staying on
    // the finger.
    Send(Motion(1, 1, SDL_TOUCH_MOUSEID));
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    // SDL's id 77 is not passed on; the first finger down gets 0.
    EXPECT_EQ(t.fingerId, 0);
    // 0.5 * 720 = 360 across, and 1280 - 0.25 * 1280 = 960 up.
    EXPECT_EQ(t.position, Vector2(360, 960));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(static_cast<Vector2>(Input::mousePosition()), Vector2(360, 960));
    Send(Finger(SDL_FINGERMOTION, 77, 0.75f, 0.25f));
    Frames(1);
    // The finger went from 0.5 to 0.75 of the width: 0.25 * 720 = 180 pixels.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(180, 0));
    Send(Finger(SDL_FINGERUP, 77, 0.75f, 0.25f));
    Frames(1);
    // A lifted finger can still be read for the frame in which it ends.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(WindowInputTest, KeysMapToKeyCodesAndRepeatsAreNotNewPresses) {
    struct Case {
        SDL_Keycode sym;
        KeyCode key;
    };
    const std::vector<Case> cases = {
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_F5, KeyCode::F5},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_LSHIFT, KeyCode::LeftShift},
    };
    // Each key goes through press, auto-repeat and release with a frame between them, because the
    // down and up edges last a single frame. It is released before the next case, so cases do not
    // overlap.
    for (const auto& c : cases) {
        Send(Key(SDL_KEYDOWN, c.sym));
        Frames(1);
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << c.sym;
        // The system resends key-down while a key is held. That must keep GetKey true without
        // raising GetKeyDown a second time.
        Send(Key(SDL_KEYDOWN, c.sym, true));
        Frames(1);
        EXPECT_FALSE(Input::GetKeyDown(c.key)) << c.sym;
        EXPECT_TRUE(Input::GetKey(c.key)) << c.sym;
        Send(Key(SDL_KEYUP, c.sym));
        Frames(1);
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << c.sym;
    }
    Send(Key(SDL_KEYDOWN, SDLK_CAPSLOCK));  // not a key the game knows
    Frames(1);
    EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(WindowInputTest, LosingFocusReleasesWhatWasHeld) {
    Send(Key(SDL_KEYDOWN, SDLK_RIGHT));
    Send(Button(SDL_MOUSEBUTTONDOWN, 5, 5));
    Frames(1);
    // No key-up or button-up is sent: the releases have to come from the focus event itself, since
    // a window without focus may never be told that the key was let go.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(focus);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(WindowInputTest, AnotherBackendStopsListeningToTheWindow) {
    // A plain InputBackend takes the window backend's place, so the click dispatched next must
    // leave Input untouched.
    Input::SetBackend(std::make_unique<InputBackend>());
    Send(Button(SDL_MOUSEBUTTONDOWN, 5, 5));
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace

// A game controller's buttons arrive as keys and its left stick as a -1..1 vector, +y up; a pad
// taken away leaves the stick at rest.
TEST_F(WindowInputTest, PadButtonsAreKeysAndTheStickIsAVector) {
    const struct {
        Uint8 button;
        KeyCode key;
    } buttons[] = {{SDL_CONTROLLER_BUTTON_A, KeyCode::GamepadA},
                   {SDL_CONTROLLER_BUTTON_START, KeyCode::GamepadStart},
                   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::GamepadDpadLeft},
                   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::GamepadDpadRight}};
    for (const auto& b : buttons) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = b.button;
        Send(e);
        Input::Update();
        // The cast makes a failure print the button's number; a Uint8 would be streamed as a
        // character.
        EXPECT_TRUE(Input::GetKeyDown(b.key)) << static_cast<int>(b.button);
        e.type = SDL_CONTROLLERBUTTONUP;
        Send(e);
        Input::Update();
        EXPECT_TRUE(Input::GetKeyUp(b.key)) << static_cast<int>(b.button);
    }
    auto axis = [](Uint8 which, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = which;
        e.caxis.value = value;
        return e;
    };
    Send(axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    // SDL's stick y grows downwards, so the sign is flipped. The Sint16 range is lopsided, yet
    // both ends, 32767 and -32768, must come out as exactly 1 in size.
    Send(axis(SDL_CONTROLLER_AXIS_LEFTY, -32768));
    Input::Update();
    EXPECT_FLOAT_EQ(Input::gamepadStick().x, 1.0f);
    EXPECT_FLOAT_EQ(Input::gamepadStick().y, 1.0f) << "pushed away is up";
    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    // This test never opened a controller, so the id matches none; the stick must return to zero
    // all the same.
    gone.cdevice.which = 12345;
    Send(gone);
    Input::Update();
    EXPECT_EQ(Input::gamepadStick(), Vector2());
}
