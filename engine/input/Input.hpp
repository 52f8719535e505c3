#pragma once
// Pointer, touch and keyboard state as the game reads it, once per frame.
//
// The state changes only at the input poll at the start of each frame (FrameHooks::Phase::PollInput), so
// "down this frame" and "up this frame" hold for the whole frame, in every Update. Positions are screen
// pixels with (0, 0) at the bottom-left and (Screen::width(), Screen::height()) at the top-right.
//
// A press and its release never land in the same frame: when a backend delivers both between two polls,
// the release (and what follows it) waits for the next frame, so a quick tap is always seen as down,
// then up. With no touch screen, the left mouse button acts as the first finger (fingerId 0); with one,
// the first finger down also drives mouse button 0 and mousePosition, as on a phone.
#include <cstdint>
#include <memory>

#include "engine/input/KeyCode.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    // Small and stable while the finger is down; the lowest free number is reused by the next finger.
    int fingerId = 0;
    Vector2 position;
    // Movement since the previous frame; zero on the frame the finger went down.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// What a backend reports, in screen pixels (bottom-left origin). Fingers carry the device's own id.
struct InputEvent {
    enum class Type {
        MouseDown,
        MouseUp,
        MouseMove,
        KeyDown,
        KeyUp,
        FingerDown,
        FingerMove,
        FingerUp,
        GamepadStick,
        CancelAll
    };
    Type type = Type::MouseMove;
    Vector2 position;
    int button = 0;  // 0 left, 1 right, 2 middle
    KeyCode key = KeyCode::None;
    int64_t finger = 0;

    static InputEvent MouseDown(int button, Vector2 p) { return {Type::MouseDown, p, button}; }
    static InputEvent MouseUp(int button, Vector2 p) { return {Type::MouseUp, p, button}; }
    static InputEvent MouseMove(Vector2 p) { return {Type::MouseMove, p}; }
    static InputEvent KeyDown(KeyCode k) { return {Type::KeyDown, {}, 0, k}; }
    static InputEvent KeyUp(KeyCode k) { return {Type::KeyUp, {}, 0, k}; }
    static InputEvent FingerDown(int64_t f, Vector2 p) { return {Type::FingerDown, p, 0, KeyCode::None, f}; }
    static InputEvent FingerMove(int64_t f, Vector2 p) { return {Type::FingerMove, p, 0, KeyCode::None, f}; }
    static InputEvent FingerUp(int64_t f, Vector2 p) { return {Type::FingerUp, p, 0, KeyCode::None, f}; }
    // The left stick of a game controller, each axis -1..1 (+x right, +y up).
    static InputEvent GamepadStick(Vector2 v) { return {Type::GamepadStick, v}; }
    // Focus lost: every held key and button goes up, every finger is canceled.
    static InputEvent CancelAll() { return {Type::CancelAll, {}, 0, KeyCode::None, 0}; }
};

// Where events come from: the window (WindowInput) or a script (ScriptedInput).
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // When installed with Input::SetBackend, and when replaced.
    virtual void Attach() {}
    virtual void Detach() {}
    // Once a frame at the input poll, before the queued events are applied; may Input::Push more.
    virtual void Poll() {}
    virtual bool touchScreen() const { return false; }
};

class Input {
public:
    // Mouse buttons 0 (left), 1 (right), 2 (middle): held, went down this frame, went up this frame.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Last known pointer position in screen pixels (z is 0).
    static Vector3 mousePosition();

    static int touchCount();
    // Index 0..touchCount()-1; out of range gives a Canceled touch with fingerId -1 (logged).
    static Touch GetTouch(int index);
    static bool touchSupported();
    // The device is held and touched rather than used with a mouse and keys (a phone, a tablet): in a
    // browser the page says so before the first touch, which SDL only counts once it came.
    static bool touchFirst();
    // On a touch screen, the first finger also acts as mouse button 0 (default on).
    static bool simulateMouseWithTouches();
    static void set_simulateMouseWithTouches(bool on);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // The left stick of the game controller, each axis -1..1 (+x right, +y up); zero without one.
    static Vector2 gamepadStick();
    static bool anyKey();
    static bool anyKeyDown();

    // Registers the frame hook and installs the window backend and the controller haptics. Called by
    // the first use of Input; the app may call it at start-up so the first frame already listens.
    static void Init();
    // Replaces the backend and clears all state (nothing held, no touches). Null: the window backend.
    static InputBackend* SetBackend(std::unique_ptr<InputBackend> backend);
    static InputBackend* backend();
    // Backends queue events here; they are applied at the next poll.
    static void Push(const InputEvent& e);
    // The poll itself (the frame hook calls it; tests that drive input without frames may too).
    static void Update();

    // The hook runs after the window driver's event pump at the default priority.
    static constexpr int kPollPriority = 100;
};

}  // namespace engine
