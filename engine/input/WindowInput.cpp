/*
 * Translates SDL events from the game window into engine InputEvents and queues them with
 * Input::Push, so nothing here changes the input state directly. Attach registers a listener that
 * hands events to Translate, which converts positions, buttons and keys with the small helpers
 * above it and drops whatever has no engine equivalent. Translate is static, so the open
 * controllers and the stick position live in one shared Pads object instead of in WindowInput.
 * Device-added and device-removed events fill and empty that object between Attach and Detach, and
 * Detach releases whatever is left.
 */
#include "engine/input/WindowInput.hpp"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/platform/WindowEvents.hpp"

namespace engine {
namespace {

// Window coordinates (top-left origin, in window points) to screen pixels of the picture (bottom-left
// origin), through the letterbox when the window has another shape than the picture.
Vector2 ToScreen(Uint32 windowId, int x, int y) {
    // An event with no window id, or whose window is already gone, leaves the size at zero. The
    // drawable size then stands in, which also keeps the division below from dividing by zero.
    int ww = 0, wh = 0;
    if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) SDL_GetWindowSize(w, &ww, &wh);
    if (ww <= 0 || wh <= 0) {
        ww = Screen::drawableWidth();
        wh = Screen::drawableHeight();
    }
    // Only the fraction across the window is passed on, so points and pixels need not match: x =
    // 400 in a window 800 points wide gives 0.5 on a high-density display too.
    return Screen::FromWindowFraction(static_cast<float>(x) / static_cast<float>(ww),
                                      static_cast<float>(y) / static_cast<float>(wh));
}

// Touch coordinates are 0..1 across the window, top-left origin.
Vector2 FingerToScreen(float x, float y) {
    return Screen::FromWindowFraction(x, y);
}

// Finger ids are only unique on their own touch device.
int64_t FingerKey(const SDL_Event& e) {
    // The device id goes into the upper half and the finger id is mixed in below: finger 2 on
    // device 1 becomes 0x100000002. The shift is done unsigned because SDL's ids are signed. Down,
    // motion and up must all use this key, or Input could not match them to one finger.
    return static_cast<int64_t>((static_cast<uint64_t>(e.tfinger.touchId) << 32) ^
                                static_cast<uint64_t>(e.tfinger.fingerId));
}

// SDL numbers the middle button 2 and the right one 3, while the engine has them the other way
// round, so subtracting one would swap them. Extra buttons give -1, which Translate drops.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Keycodes follow the keyboard layout, not the physical position of the key. Letters, digits and
// F1 to F12 are mapped by offset, so KeyCode must keep each of those runs contiguous and in order:
// SDLK_c is 2 past SDLK_a and becomes A + 2. A key with no mapping gives None, and Translate then
// queues nothing.
KeyCode ToKeyCode(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        default:
            return KeyCode::None;
    }
}

// Controller buttons become KeyCodes, so they travel the same KeyDown and KeyUp path as the
// keyboard. The result does not say which pad was used.
KeyCode PadButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::GamepadA;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::GamepadB;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::GamepadStart;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::GamepadDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::GamepadDpadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::GamepadDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::GamepadDpadDown;
        default:
            return KeyCode::None;
    }
}

// The pads in use, by joystick instance id; the stick's last position (SDL reports one axis at a time).
struct Pads {
    // Holds one SDL reference per pad, to be closed exactly once by ClosePad or Detach.
    std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> open;
    Vector2 stick;
    // True only when Attach itself started the controller subsystem, so Detach does not shut down
    // one that other code started.
    bool ownsSubsystem = false;
};
Pads& P() {
    static Pads p;
    return p;
}

// Takes a device index, which is valid only around the device-added event; the instance id looked
// up below is what identifies the pad afterwards. Joysticks without a controller mapping are
// skipped.
void OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (const auto& [known, pad] : P().open)
        if (known == id) {
            // SDL counts opens per device, so opening a known pad again took a second reference.
            // It is given back here, leaving the one in the list.
            SDL_GameControllerClose(c);
            return;
        }
    P().open.push_back({id, c});
    Log::Info("Input: game controller '",
              Log::Printable(SDL_GameControllerName(c) ? SDL_GameControllerName(c) : ""), "'");
}

// Takes the instance id, not a device index. An id that was never opened closes nothing.
void ClosePad(SDL_JoystickID id) {
    auto& open = P().open;
    for (auto it = open.begin(); it != open.end(); ++it)
        if (it->first == id) {
            // The loop must end after the erase, which invalidates the iterator.
            SDL_GameControllerClose(it->second);
            open.erase(it);
            break;
        }
    if (open.empty()) {
        // With the last pad gone, both the stored position and the one Input sees return to zero,
        // whatever the last axis event said.
        P().stick = Vector2();
        Input::Push(InputEvent::GamepadStick(Vector2()));
    }
}

// The Sint16 range is lopsided: -32768 / 32767 falls just below -1, so it is clamped, while 32767
// gives exactly 1. No dead zone is applied, so small drift passes through.
float StickAxis(Sint16 v) {
    return std::max(-1.0f, static_cast<float>(v) / 32767.0f);
}

}  // namespace

void WindowInput::Attach() {
    // Zero means no listener, so a repeated Attach does not register a second one and deliver
    // events twice.
    if (!listener_) listener_ = WindowEvents::AddListener([](const SDL_Event& e) { Translate(e); });
    // SDL's X11 backend throws away a mouse press that comes within 10 ms of the window taking the
    // focus (with no window manager the focus follows the pointer, so a pointer that moves onto the
    // window and presses at once loses its press; with one, so does the click that raised the
    // window). The game is played like a touch screen, which has no focus: every press counts.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Pads are only heard with a window (the event pump is the window's); plugged-in pads announce
    // themselves with a device-added event once the subsystem is up.
    if (SDL_WasInit(SDL_INIT_VIDEO) && !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        P().ownsSubsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void WindowInput::Detach() {
    // The listener goes first, so no later event can reach Translate and open a pad again.
    if (listener_) WindowEvents::RemoveListener(listener_);
    listener_ = 0;
    Pads& pads = P();
    // If SDL has already shut the subsystem down, the handles are no longer valid and are just
    // forgotten. Otherwise they must be closed before the subsystem quits below.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (const auto& [id, pad] : pads.open)
            SDL_GameControllerClose(pad);
    pads.open.clear();
    pads.stick = Vector2();
    if (pads.ownsSubsystem && SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pads.ownsSubsystem = false;
}

bool WindowInput::touchScreen() const {
    // Asked afresh on each call, because the number of touch devices can change while running.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumTouchDevices() > 0;
}

void WindowInput::Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // The same touch also arrives as a finger event, so letting this through would report
            // it twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            Input::Push(InputEvent::MouseMove(ToScreen(e.motion.windowID, e.motion.x, e.motion.y)));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            int b = ButtonIndex(e.button.button);
            if (b < 0) return;
            Vector2 p = ToScreen(e.button.windowID, e.button.x, e.button.y);
            Input::Push(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(b, p)
                                                      : InputEvent::MouseUp(b, p));
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key makes SDL send further key-down events; passing them on would look like
            // new presses.
            if (e.key.repeat) return;
            KeyCode k = ToKeyCode(e.key.keysym.sym);
            if (k == KeyCode::None) return;
            Input::Push(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(k) : InputEvent::KeyUp(k));
            return;
        }
        case SDL_FINGERDOWN:
            Input::Push(InputEvent::FingerDown(FingerKey(e), FingerToScreen(e.tfinger.x, e.tfinger.y)));
            return;
        case SDL_FINGERMOTION:
            Input::Push(InputEvent::FingerMove(FingerKey(e), FingerToScreen(e.tfinger.x, e.tfinger.y)));
            return;
        case SDL_FINGERUP:
            Input::Push(InputEvent::FingerUp(FingerKey(e), FingerToScreen(e.tfinger.x, e.tfinger.y)));
            return;
        case SDL_CONTROLLERDEVICEADDED:
            // For this event, which is a device index; for the removed event below it is an
            // instance id. The two must not be mixed.
            OpenPad(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(e.cdevice.which);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            KeyCode k = PadButton(e.cbutton.button);
            if (k == KeyCode::None) return;
            Input::Push(e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::KeyDown(k) : InputEvent::KeyUp(k));
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // A reference, so the axis this event does not mention keeps its last value: after x =
            // 0.5, a raw y of -32767 queues (0.5, 1).
            Vector2& stick = P().stick;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stick.x = StickAxis(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stick.y = -StickAxis(e.caxis.value);  // SDL's y grows downwards
            else
                return;
            Input::Push(InputEvent::GamepadStick(stick));
            return;
        }
        case SDL_WINDOWEVENT:
            // Keys and buttons released while another window has focus never reach us.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::Push(InputEvent::CancelAll());
            return;
        default:
            return;
    }
}

}  // namespace engine
