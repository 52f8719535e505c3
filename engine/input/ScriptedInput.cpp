/*
 * Collects a timeline of input steps through chained calls and plays it back as engine input
 * events. The public builders end in Add, which appends to pending_; nothing reaches Input until
 * Poll, which hands the due steps to Deliver and keeps the rest. Deliver picks mouse or touch
 * events by device_ and records positions in pointer_ and fingers_, so that a release scheduled
 * without a position goes out where the pointer then is.
 */
#include "engine/input/ScriptedInput.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"

namespace engine {

ScriptedInput& ScriptedInput::Install(Device device) {
    // The downcast holds only as long as SetBackend returns the very object passed in.
    return *static_cast<ScriptedInput*>(Input::SetBackend(std::make_unique<ScriptedInput>(device)));
}

ScriptedInput& ScriptedInput::Add(When when, Kind kind, Vector2 p, int button, int finger, KeyCode key) {
    pending_.push_back(Step{when, kind, p, button, finger, key});
    return *this;
}

ScriptedInput& ScriptedInput::Press(When when, Vector2 position, int button) {
    return Add(when, Kind::Press, position, button);
}
ScriptedInput& ScriptedInput::MoveTo(When when, Vector2 position) {
    return Add(when, Kind::Move, position);
}
ScriptedInput& ScriptedInput::Release(When when, int button) {
    return Add(when, Kind::Release, {}, button);
}
ScriptedInput& ScriptedInput::Release(When when, Vector2 position, int button) {
    return Add(when, Kind::ReleaseAt, position, button);
}

ScriptedInput& ScriptedInput::Tap(int frame, Vector2 position) {
    Press(frame, position);
    return Release(frame + 1);
}

ScriptedInput& ScriptedInput::Drag(int frame, Vector2 from, Vector2 to, int frames) {
    // With zero frames the loop would not run and the pointer would be released at `from` without
    // reaching `to`.
    frames = std::max(frames, 1);
    Press(frame, from);
    // Each position is computed from the two ends, not from the previous step, so rounding does
    // not build up. From x 100 to 300 in 10 frames, i = 5 gives 200.
    for (int i = 1; i <= frames; ++i)
        MoveTo(frame + i,
               Vector2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(frames)));
    return Release(frame + frames + 1);
}

ScriptedInput& ScriptedInput::FingerDown(When when, int finger, Vector2 position) {
    return Add(when, Kind::FingerDown, position, 0, finger);
}
ScriptedInput& ScriptedInput::FingerMove(When when, int finger, Vector2 position) {
    return Add(when, Kind::FingerMove, position, 0, finger);
}
ScriptedInput& ScriptedInput::FingerUp(When when, int finger) {
    return Add(when, Kind::FingerUp, {}, 0, finger);
}

ScriptedInput& ScriptedInput::KeyDown(When when, KeyCode key) {
    return Add(when, Kind::KeyDown, {}, 0, 0, key);
}
ScriptedInput& ScriptedInput::KeyUp(When when, KeyCode key) {
    return Add(when, Kind::KeyUp, {}, 0, 0, key);
}
ScriptedInput& ScriptedInput::KeyPress(int frame, KeyCode key, int frames) {
    KeyDown(frame, key);
    return KeyUp(frame + std::max(frames, 1), key);
}

ScriptedInput& ScriptedInput::CancelAll(When when) {
    return Add(when, Kind::Cancel);
}

void ScriptedInput::Deliver(const Step& s) {
    const bool touch = device_ == Device::TouchScreen;
    switch (s.kind) {
        case Kind::Press:
            // Finger 0 and the pointer are kept equal on either device, so Release and FingerUp(0)
            // find the same position.
            pointer_ = fingers_[0] = s.position;
            Input::Push(touch ? InputEvent::FingerDown(0, s.position)
                              : InputEvent::MouseDown(s.button, s.position));
            return;
        case Kind::Move:
            pointer_ = fingers_[0] = s.position;
            Input::Push(touch ? InputEvent::FingerMove(0, s.position) : InputEvent::MouseMove(s.position));
            return;
        case Kind::ReleaseAt:
            pointer_ = fingers_[0] = s.position;
            // The position is already stored, so the plain release below picks it up from
            // pointer_.
            [[fallthrough]];
        case Kind::Release:
            Input::Push(touch ? InputEvent::FingerUp(0, pointer_) : InputEvent::MouseUp(s.button, pointer_));
            return;
        case Kind::FingerDown:
        case Kind::FingerMove:
            fingers_[s.finger] = s.position;
            if (s.finger == 0) pointer_ = s.position;
            Input::Push(s.kind == Kind::FingerDown ? InputEvent::FingerDown(s.finger, s.position)
                                                   : InputEvent::FingerMove(s.finger, s.position));
            return;
        case Kind::FingerUp:
            Input::Push(InputEvent::FingerUp(s.finger, fingers_[s.finger]));
            return;
        case Kind::KeyDown:
            Input::Push(InputEvent::KeyDown(s.key));
            return;
        case Kind::KeyUp:
            Input::Push(InputEvent::KeyUp(s.key));
            return;
        case Kind::Cancel:
            Input::Push(InputEvent::CancelAll());
            return;
    }
}

void ScriptedInput::Poll() {
    const double now = Time::realtimeSinceStartupAsDouble();
    // The clock starts at the first poll, not at construction, so setup time before it does not
    // count towards Seconds.
    if (frame_ == 0) startTime_ = now;
    const double elapsed = now - startTime_;
    // Due steps leave in the order they were added; the rest keep theirs.
    std::vector<Step> later;
    for (const Step& s : pending_) {
        // A negative frame marks a step scheduled by time. The 1e-9 absorbs rounding in the
        // subtraction above: 0.5 seconds is due even if elapsed comes out as 0.4999999999.
        bool due = s.when.frame >= 0 ? s.when.frame <= frame_ : s.when.seconds <= elapsed + 1e-9;
        if (due)
            Deliver(s);
        else
            later.push_back(s);
    }
    pending_.swap(later);
    // Counted after delivery, so the first poll plays the steps of frame 0.
    ++frame_;
}

}  // namespace engine
