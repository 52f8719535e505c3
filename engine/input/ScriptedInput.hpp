#pragma once
// A timeline of pointer, finger and key events for tests, played frame by frame.
//
// Frame 0 is the first input poll after the script is installed; an event scheduled for frame n is
// delivered at the n-th poll (one scheduled for a frame already past goes out at the next poll).
// Seconds{t} schedules by the unscaled clock instead, counted from frame 0. Events due at the same poll
// go out in the order they were added. The primary pointer is the left mouse button, or on a touch
// screen the finger with device id 0 (which Input also turns into mouse button 0).
//
//   auto& script = ScriptedInput::Install();
//   script.Drag(2, {100, 600}, {300, 600}, 10);  // press on frame 2, moves on 3..12, release on 13
#include <map>
#include <vector>

#include "engine/input/Input.hpp"

namespace engine {

class ScriptedInput : public InputBackend {
public:
    enum class Device { Mouse, TouchScreen };
    struct Seconds {
        double value = 0;
    };
    // A frame number or a time.
    struct When {
        int frame = 0;
        double seconds = -1;
        When(int f) : frame(f) {}
        When(Seconds s) : frame(-1), seconds(s.value) {}
    };

    explicit ScriptedInput(Device device = Device::Mouse) : device_(device) {}
    // Installs a new script as the input backend and returns it (Input owns it).
    static ScriptedInput& Install(Device device = Device::Mouse);

    // The primary pointer. `button` picks a mouse button (ignored on a touch screen).
    ScriptedInput& Press(When when, Vector2 position, int button = 0);
    ScriptedInput& MoveTo(When when, Vector2 position);
    // At the pointer's position at that moment.
    ScriptedInput& Release(When when, int button = 0);
    ScriptedInput& Release(When when, Vector2 position, int button = 0);
    // Press on `frame`, release on the next one.
    ScriptedInput& Tap(int frame, Vector2 position);
    // Press at `from` on `frame`, then one straight step per frame reaching `to` on frame + frames
    // (frames >= 1), release there on the frame after.
    ScriptedInput& Drag(int frame, Vector2 from, Vector2 to, int frames);

    // Further fingers on a touch screen, by device id (0 is the primary pointer).
    ScriptedInput& FingerDown(When when, int finger, Vector2 position);
    ScriptedInput& FingerMove(When when, int finger, Vector2 position);
    ScriptedInput& FingerUp(When when, int finger);

    ScriptedInput& KeyDown(When when, KeyCode key);
    ScriptedInput& KeyUp(When when, KeyCode key);
    // Down on `frame`, up `frames` frames later.
    ScriptedInput& KeyPress(int frame, KeyCode key, int frames = 1);

    // Window focus lost: everything held is released, fingers canceled.
    ScriptedInput& CancelAll(When when);

    // Polls made so far (the next poll delivers frame()).
    int frame() const { return frame_; }
    // True once every scheduled event has been delivered.
    bool finished() const { return pending_.empty(); }

    void Poll() override;
    bool touchScreen() const override { return device_ == Device::TouchScreen; }

private:
    enum class Kind {
        Press,
        Move,
        Release,
        ReleaseAt,
        FingerDown,
        FingerMove,
        FingerUp,
        KeyDown,
        KeyUp,
        Cancel
    };
    struct Step {
        When when;
        Kind kind;
        Vector2 position;
        int button = 0;
        int finger = 0;
        KeyCode key = KeyCode::None;
    };
    ScriptedInput& Add(When when, Kind kind, Vector2 p = {}, int button = 0, int finger = 0,
                       KeyCode key = KeyCode::None);
    void Deliver(const Step& s);

    Device device_;
    std::vector<Step> pending_;
    int frame_ = 0;
    double startTime_ = 0;
    std::map<int, Vector2> fingers_;  // last position of each finger
    Vector2 pointer_;
};

}  // namespace engine
