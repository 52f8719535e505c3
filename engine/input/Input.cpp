/*
 * Turns queued raw events into one steady picture of mouse, keys, fingers and stick per frame.
 * Push only queues; Update, which Init hooks into the PollInput phase, ends the last frame's
 * edges, polls the backend, applies events until one has to wait, and lets Derive build the
 * touches and the pointer. The getters read that result. Touch and mouse stand in for each other:
 * a held mouse button appears as a touch when no finger is down, and the primary finger can drive
 * mouse button 0.
 */
#include "engine/input/Input.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <deque>
#include <vector>

#include "engine/core/FrameHooks.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/input/HapticsSdl.hpp"
#include "engine/input/WindowInput.hpp"
#include "engine/platform/Haptics.hpp"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

constexpr int kButtons = 3;
constexpr int kKeys = static_cast<int>(KeyCode::Count);
// A stalled game must not grow the queue without bound; the oldest events go first.
constexpr size_t kMaxQueued = 4096;

struct Button {
    bool held = false, down = false, up = false;
};

struct Finger {
    // The backend's own identifier, used to match later events to this finger; the game sees the
    // small reusable id below instead.
    int64_t device = 0;
    int id = 0;
    Vector2 position, previous;
    bool began = false, ended = false, canceled = false;
};

struct State {
    bool initialised = false;
    std::unique_ptr<InputBackend> backend;
    std::deque<InputEvent> queue;

    // The real mouse.
    std::array<Button, kButtons> mouse{};
    Vector2 mouseRaw, mouseRawPrevious;
    bool mouseEvent = false;  // the real mouse reported something this frame
    // What the game reads as the mouse: the real one, or the first finger on a touch screen.
    std::array<Button, kButtons> pointer{};
    Vector2 pointerPosition;

    std::bitset<kKeys> keysHeld, keysDown, keysUp;
    Vector2 stick;

    std::vector<Finger> fingers;  // in the order they went down
    bool hasPrimary = false;
    int64_t primary = 0;  // the finger that drives the simulated mouse
    bool simulateMouse = true;

    std::vector<Touch> touches;
};

State& S() {
    static State s;
    return s;
}

// Gives -1 for value 0 and for anything outside the bitsets, so callers can ignore such keys
// instead of indexing with them.
int KeyIndex(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeys ? i : -1;
}

// The pointer goes into the fingers vector, so it is good only until a finger is added or erased.
Finger* FindFinger(int64_t device) {
    for (auto& f : S().fingers)
        if (f.device == device) return &f;
    return nullptr;
}

// The smallest id not in use: with fingers 0 and 1 down, lifting 0 lets the next finger take 0
// while the other keeps 1. A lifted finger holds its id until the next Update removes it.
int FreeFingerId() {
    for (int id = 0;; ++id) {
        bool used =
            std::any_of(S().fingers.begin(), S().fingers.end(), [id](const Finger& f) { return f.id == id; });
        if (!used) return id;
    }
}

// Leaves the backend, the initialised flag and the simulateMouse setting as they are.
void ClearState() {
    auto& s = S();
    s.queue.clear();
    s.mouse = {};
    s.pointer = {};
    s.keysHeld.reset();
    s.keysDown.reset();
    s.keysUp.reset();
    s.fingers.clear();
    s.touches.clear();
    s.hasPrimary = false;
    s.mouseRaw = s.mouseRawPrevious = s.pointerPosition = Vector2();
    s.stick = Vector2();
}

// Tracks what changed state this frame, so a second change of the same thing waits for the next frame.
struct Transitions {
    std::bitset<kButtons> buttons;
    std::bitset<kKeys> keys;
    std::vector<int64_t> fingers;
    bool any = false;
    bool Finger(int64_t d) const { return std::find(fingers.begin(), fingers.end(), d) != fingers.end(); }
};

// Applies one event; false when it must wait for the next frame.
bool Apply(const InputEvent& e, Transitions& t) {
    auto& s = S();
    switch (e.type) {
        case InputEvent::Type::MouseMove:
            s.mouseRaw = e.position;
            s.mouseEvent = true;
            return true;
        case InputEvent::Type::MouseDown:
        case InputEvent::Type::MouseUp: {
            // Dropped by returning true: false would keep the event at the front of the queue and
            // block those behind it.
            if (e.button < 0 || e.button >= kButtons) return true;
            bool down = e.type == InputEvent::Type::MouseDown;
            Button& b = s.mouse[e.button];
            // A press and release arriving together are spread over two frames, so the game sees
            // down first and up in the next. The position of the waiting event is not taken yet
            // either.
            if (b.held != down && t.buttons[e.button]) return false;
            s.mouseRaw = e.position;
            s.mouseEvent = true;
            if (b.held == down) return true;  // no change: a repeated press, or a release never seen pressed
            b.held = down;
            (down ? b.down : b.up) = true;
            t.buttons[e.button] = true;
            t.any = true;
            return true;
        }
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp: {
            int k = KeyIndex(e.key);
            if (k < 0) return true;
            bool down = e.type == InputEvent::Type::KeyDown;
            // Tested before the transition check, so a key's auto-repeat is swallowed and does not
            // hold up the queue.
            if (s.keysHeld[k] == down) return true;
            if (t.keys[k]) return false;
            s.keysHeld[k] = down;
            (down ? s.keysDown : s.keysUp)[k] = true;
            t.keys[k] = true;
            t.any = true;
            return true;
        }
        case InputEvent::Type::FingerDown: {
            if (Finger* f = FindFinger(e.finger)) {
                if (!f->ended) {  // already down: take it as a move
                    f->position = e.position;
                    return true;
                }
                return false;  // lifted this frame; it goes down again next frame
            }
            Finger f;
            f.device = e.finger;
            f.id = FreeFingerId();
            f.position = f.previous = e.position;
            f.began = true;
            s.fingers.push_back(f);
            t.fingers.push_back(e.finger);
            t.any = true;
            // A second finger does not take over the mouse. When the primary lifts, fingers
            // already down are not promoted; the role goes to one that lands after it has been
            // given up.
            if (!s.hasPrimary) {
                s.hasPrimary = true;
                s.primary = e.finger;
            }
            return true;
        }
        case InputEvent::Type::FingerMove: {
            Finger* f = FindFinger(e.finger);
            if (f && !f->ended) f->position = e.position;
            return true;
        }
        case InputEvent::Type::FingerUp: {
            Finger* f = FindFinger(e.finger);
            if (!f || f->ended) return true;
            // A quick tap has its down recorded in this frame, so the lift waits and the game gets
            // Began, then Ended a frame later.
            if (t.Finger(e.finger)) return false;
            f->position = e.position;
            f->ended = true;
            t.fingers.push_back(e.finger);
            t.any = true;
            return true;
        }
        case InputEvent::Type::GamepadStick:
            // Each axis is clamped on its own, so a full diagonal of (1, 1) is longer than 1. The
            // value stays until another stick event or a cancel.
            s.stick = Vector2(std::clamp(e.position.x, -1.0f, 1.0f), std::clamp(e.position.y, -1.0f, 1.0f));
            return true;
        case InputEvent::Type::CancelAll: {
            // Waits for a frame without other changes, so a press is seen for a frame before the
            // cancel releases it.
            if (t.any) return false;
            s.stick = Vector2();
            for (auto& b : s.mouse)
                if (b.held) {
                    b.held = false;
                    b.up = true;
                }
            // The up edges are taken from the held keys, so this has to come before the reset.
            s.keysUp |= s.keysHeld;
            s.keysHeld.reset();
            // Marked ended as well, so the next Update removes them like lifted fingers.
            for (auto& f : s.fingers)
                if (!f.ended) f.ended = f.canceled = true;
            t.any = true;
            return true;
        }
    }
    return true;
}

TouchPhase PhaseOf(const Finger& f) {
    if (f.began) return TouchPhase::Began;
    // Tested before ended, because a canceled finger has both flags set.
    if (f.canceled) return TouchPhase::Canceled;
    if (f.ended) return TouchPhase::Ended;
    return f.position == f.previous ? TouchPhase::Stationary : TouchPhase::Moved;
}

void Derive() {
    auto& s = S();
    s.touches.clear();
    // A finger that lands at x = 10 and moves to 14 in the same frame is reported as Began at 14
    // with no delta; if it is at 20 in the next frame, the delta is 6.
    for (const auto& f : s.fingers)
        s.touches.push_back({f.id, f.position, f.began ? Vector2() : f.position - f.previous, PhaseOf(f)});

    const Button& left = s.mouse[0];
    // The up edge counts too, so the frame of the release still has a touch to report as Ended.
    if (s.fingers.empty() && (left.held || left.down || left.up)) {
        // No finger on a touch screen: the mouse is the first finger.
        Touch t{0, s.mouseRaw, left.down ? Vector2() : s.mouseRaw - s.mouseRawPrevious,
                TouchPhase::Stationary};
        if (left.down)
            t.phase = TouchPhase::Began;
        else if (left.up)
            t.phase = TouchPhase::Ended;
        else if (!(s.mouseRaw == s.mouseRawPrevious))
            t.phase = TouchPhase::Moved;
        s.touches.push_back(t);
    }

    s.pointer = s.mouse;
    // Without a new mouse event the last position stays, so the pointer does not jump back to the
    // real mouse when the finger leaves.
    if (s.mouseEvent) s.pointerPosition = s.mouseRaw;
    const Finger* primary = s.hasPrimary ? FindFinger(s.primary) : nullptr;
    if (primary && s.simulateMouse) {
        // Replaces the left button only; the other two stay the real mouse's. In the frame of the
        // lift the finger is still listed, which gives the up edge.
        s.pointer[0] = Button{!primary->ended, primary->began, primary->ended};
        s.pointerPosition = primary->position;
    }
}

}  // namespace

void Input::Init() {
    auto& s = S();
    if (s.initialised) return;
    // Set before the work below, so a call back into Input from there returns at once instead of
    // starting over.
    s.initialised = true;
    FrameHooks::Add(
        FrameHooks::Phase::PollInput, [] { Input::Update(); }, kPollPriority);
    if (!s.backend) {
        s.backend = std::make_unique<WindowInput>();
        s.backend->Attach();
    }
    // A haptics backend the program has already installed is kept.
    if (!Haptics::backend()) ControllerHaptics::Install();
}

InputBackend* Input::SetBackend(std::unique_ptr<InputBackend> backend) {
    Init();
    auto& s = S();
    if (s.backend) s.backend->Detach();
    // A null backend means going back to the window's input.
    s.backend = backend ? std::move(backend) : std::make_unique<WindowInput>();
    // Anything held under the old backend would stay held, as its release may never come. Done
    // before Attach, so events pushed while attaching survive.
    ClearState();
    s.backend->Attach();
    return s.backend.get();
}

InputBackend* Input::backend() {
    Init();
    return S().backend.get();
}

void Input::Push(const InputEvent& e) {
    auto& q = S().queue;
    if (q.size() >= kMaxQueued) q.pop_front();
    q.push_back(e);
}

void Input::Update() {
    Init();
    auto& s = S();
    // Last frame's edges are over; lifted fingers leave.
    for (auto& b : s.mouse)
        b.down = b.up = false;
    s.keysDown.reset();
    s.keysUp.reset();
    // Taken before this frame's events are applied, so the difference between the two is this
    // frame's movement.
    s.mouseRawPrevious = s.mouseRaw;
    s.mouseEvent = false;
    // Given up one Update after the lift, so Derive could still report button 0 as up in the frame
    // of the lift.
    if (s.hasPrimary) {
        const Finger* p = FindFinger(s.primary);
        if (!p || p->ended) s.hasPrimary = false;
    }
    std::erase_if(s.fingers, [](const Finger& f) { return f.ended; });
    for (auto& f : s.fingers) {
        f.previous = f.position;
        f.began = false;
    }

    if (s.backend) s.backend->Poll();

    Transitions t;
    while (!s.queue.empty()) {
        // Stops at the first event that must wait instead of skipping it, which keeps the order:
        // down, up, down of one button takes three frames, and a key event behind them waits as
        // well. The transitions start empty in each Update, so the front event gets through next
        // time.
        if (!Apply(s.queue.front(), t)) break;
        s.queue.pop_front();
    }
    Derive();
}

bool Input::GetMouseButton(int button) {
    Init();
    return button >= 0 && button < kButtons && S().pointer[button].held;
}
bool Input::GetMouseButtonDown(int button) {
    Init();
    return button >= 0 && button < kButtons && S().pointer[button].down;
}
bool Input::GetMouseButtonUp(int button) {
    Init();
    return button >= 0 && button < kButtons && S().pointer[button].up;
}
Vector3 Input::mousePosition() {
    Init();
    return Vector3(S().pointerPosition);
}

int Input::touchCount() {
    Init();
    return static_cast<int>(S().touches.size());
}

// The index is a place in this frame's list, not a finger id. A bad index is logged and answered
// with id -1 and phase Canceled.
Touch Input::GetTouch(int index) {
    Init();
    const auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Log::Error("Input::GetTouch(", index, "): only ", t.size(), " touches this frame");
        return Touch{-1, {}, {}, TouchPhase::Canceled};
    }
    return t[index];
}

bool Input::touchSupported() {
    Init();
    return S().backend && S().backend->touchScreen();
}

#ifdef __EMSCRIPTEN__
namespace {
EM_JS(int, BrowserPointerIsCoarse, (), { return window.matchMedia('(pointer: coarse)').matches ? 1 : 0; });
}  // namespace
#endif

bool Input::touchFirst() {
#ifdef __EMSCRIPTEN__
    // Asked anew on each call, so a change of the browser's main pointer is noticed.
    if (BrowserPointerIsCoarse()) return true;
#endif
    return touchSupported();
}

bool Input::simulateMouseWithTouches() {
    return S().simulateMouse;
}
void Input::set_simulateMouseWithTouches(bool on) {
    // Shows in the pointer from the next Update, when Derive reads it.
    S().simulateMouse = on;
}

namespace {
// Mouse key codes go to the mouse getters, so GetKey(KeyCode::Mouse0) also answers for a finger
// that drives the pointer.
int MouseKey(KeyCode k) {
    switch (k) {
        case KeyCode::Mouse0:
            return 0;
        case KeyCode::Mouse1:
            return 1;
        case KeyCode::Mouse2:
            return 2;
        default:
            return -1;
    }
}
}  // namespace

bool Input::GetKey(KeyCode key) {
    if (int b = MouseKey(key); b >= 0) return GetMouseButton(b);
    Init();
    int k = KeyIndex(key);
    return k >= 0 && S().keysHeld[k];
}
bool Input::GetKeyDown(KeyCode key) {
    if (int b = MouseKey(key); b >= 0) return GetMouseButtonDown(b);
    Init();
    int k = KeyIndex(key);
    return k >= 0 && S().keysDown[k];
}
bool Input::GetKeyUp(KeyCode key) {
    if (int b = MouseKey(key); b >= 0) return GetMouseButtonUp(b);
    Init();
    int k = KeyIndex(key);
    return k >= 0 && S().keysUp[k];
}

Vector2 Input::gamepadStick() {
    Init();
    return S().stick;
}

bool Input::anyKey() {
    Init();
    const auto& s = S();
    // Buttons are read from the pointer, so the finger that drives the mouse counts as a key.
    return s.keysHeld.any() ||
           std::any_of(s.pointer.begin(), s.pointer.end(), [](const Button& b) { return b.held; });
}
bool Input::anyKeyDown() {
    Init();
    const auto& s = S();
    return s.keysDown.any() ||
           std::any_of(s.pointer.begin(), s.pointer.end(), [](const Button& b) { return b.down; });
}

namespace {
// No button, key, finger or queued event left from a run; the backend the program installed stays.
[[maybe_unused]] const bool registered = Statics::Add("Input", Statics::Order::Engine, [] {
    State& s = S();
    State fresh;
    // Carried over, because the frame hook is still registered and a second Init would add Update
    // again. The setting simulateMouse does go back to true.
    fresh.initialised = s.initialised;
    fresh.backend = std::move(s.backend);
    s = std::move(fresh);
});
}  // namespace

}  // namespace engine
