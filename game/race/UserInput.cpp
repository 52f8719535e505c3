/*
 * Reads the pointer, keys and pad once per frame and passes them to whichever events have
 * subscribers. ProcessInput takes the press, hold and release flags and hands them to Probe,
 * Swipe, Joystick and Drag, which keep their state between frames in the public fields. Joystick
 * measures from the point of the press, Drag from the previous frame's point, and both keep that
 * point in joystickLastInputPosition. With damping on, the smoothed value and its velocity also
 * carry over from frame to frame.
 */
#include "game/race/UserInput.hpp"

#include <cmath>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/EventSystem.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/core/Extensions.hpp"
#include "game/core/User.hpp"
#include "game/core/Utilities.hpp"

using engine::Input;
using engine::Vector2;
using engine::Vector3;

namespace HC::Core {

namespace {

engine::Camera* MainCamera() {
    CameraManager* cameras = CameraManager::instance.get();
    return cameras ? cameras->mainCamera.get() : nullptr;
}

Vector2 Flat(Vector3 v) {
    return Vector2(v.x, v.y);
}

// Shortens a vector without turning it: (3, 4) with a limit of 1 becomes (0.6, 0.8). Shorter
// vectors pass unchanged.
Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    float length = v.magnitude();
    return length > maxLength && length > 0 ? v * (maxLength / length) : v;
}

}  // namespace

void UserInput::ClearAllEvents() {
    onTapRaycast.Clear();
    onSwipe.Clear();
    onTap.Clear();
    onJoystick.Clear();
    onDrag.Clear();
}

Vector3 UserInput::ViewportPointer() const {
    Vector3 screen = Input::mousePosition();
    if (engine::Camera* camera = MainCamera()) return camera->ScreenToViewportPoint(screen);
    // No camera yet: the whole screen is the viewport.
    return Vector3(screen.x / static_cast<float>(engine::Screen::width()),
                   screen.y / static_cast<float>(engine::Screen::height()), 0);
}

// Casts the pointer through the interface and counts any hit as covering the scene. Without an
// event system nothing can cover it, so the answer is false.
bool UserInput::PointerOverInterface() const {
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    if (!events) return false;
    engine::ui::PointerEventData pointer;
    pointer.position = Flat(Input::mousePosition());
    std::vector<engine::ui::RaycastResult> results;
    events->RaycastAll(pointer, results);
    return !results.empty();
}

void UserInput::ProcessInput() {
    User* session = User::instance.get();
    if (!session || !session->gameIsRunning) return;
    const bool pressed = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    const bool released = Input::GetMouseButtonUp(0);
    // With doubleFirstActivate the first release merely arms the input: that frame still returns,
    // and events start with the next one.
    if (doubleFirstActivate && !activateInput) {
        if (released) activateInput = true;
        return;
    }
    if (!onTapRaycast.empty() && pressed) Probe(onTapRaycast);
    if (!onHoldRaycast.empty() && held) Probe(onHoldRaycast);
    if (!onTap.empty() && pressed) onTap.Invoke();
    if (!onTapHold.empty() && held) onTapHold.Invoke();
    if (!onTapRelease.empty() && released) onTapRelease.Invoke();
    if (!onSwipe.empty()) Swipe(pressed, released);
    if (!onJoystick.empty()) Joystick(pressed, held);
    if (!onDrag.empty()) Drag(pressed, held);
}

// Finds what lies under the pointer and raises the given event with the hit. A missing camera,
// interface under the pointer or a miss raises nothing. A non-zero TapAutoTargetRadius sweeps a
// sphere instead of a thin ray, so a near miss still counts.
void UserInput::Probe(engine::Event<const engine::RaycastHit&>& event) {
    engine::Camera* camera = MainCamera();
    if (!camera || PointerOverInterface()) return;
    engine::Ray ray = camera->ScreenPointToRay(Input::mousePosition());
    engine::RaycastHit hit;
    bool found = TapAutoTargetRadius != 0
                     ? engine::Physics::SphereCast(ray.origin, TapAutoTargetRadius, ray.direction, hit,
                                                   engine::Mathf::Infinity, inputLayerMask)
                     : engine::Physics::Raycast(ray.origin, ray.direction, hit, engine::Mathf::Infinity,
                                                inputLayerMask);
    if (found && hit.collider) event.Invoke(hit);
}

void UserInput::Swipe(bool pressed, bool released) {
    if (pressed) {
        swipeLastInputPosition = ViewportPointer();
        touchTime = engine::Time::timeSinceLevelLoad();
    }
    if (released && engine::Time::timeSinceLevelLoad() - touchTime < kSwipeTime) {
        // Only x is compared, so vertical movement neither helps nor spoils a swipe. From 0.3 to
        // 0.55 the test is 0.3 < 0.35 and the swipe goes right; from 0.3 to 0.45 it is too short
        // either way.
        float x = ViewportPointer().x, x0 = swipeLastInputPosition.x;
        if (x0 < x - kSwipeDistance) onSwipe.Invoke(true);
        if (x0 > x + kSwipeDistance) onSwipe.Invoke(false);
    }
}

void UserInput::Joystick(bool pressed, bool held) {
    if (pressed) joystickLastInputPosition = Flat(ViewportPointer());
    if (held) {
        // The stick's full deflection is one viewport unit from the press point; a longer pull
        // keeps its direction at length 1.
        Vector2 v = ClampMagnitude(Flat(ViewportPointer()) - joystickLastInputPosition, 1.0f);
        if (Extensions::isVectorHasNaN(v)) return;
        if (joystickDamping > 0) {
            joystickDamped =
                Utilities::SmoothDamp(joystickDamped, Vector3(v.x, v.y, 0), joystickRef, joystickDamping);
            onJoystick.Invoke(true, Flat(joystickDamped));
        } else {
            onJoystick.Invoke(true, v);
        }
        return;
    }
    // While nothing is held the event still goes out every frame with false, easing back to zero
    // when damped.
    if (joystickDamping > 0) {
        joystickDamped = Utilities::SmoothDamp(joystickDamped, Vector3::zero(), joystickRef, joystickDamping);
        onJoystick.Invoke(false, Flat(joystickDamped));
        // Cuts off the long tail of the smoothing: a squared length of 0.01 is a length of 0.1.
        if (joystickDamped.sqrMagnitude() < 0.01f) joystickDamped = Vector3::zero();
    } else {
        onJoystick.Invoke(false, Vector2(0, 0));
    }
}

float UserInput::KeySteering() {
    using engine::KeyCode;
    // Opposite keys cancel out to 0.
    float keys = 0;
    if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A) ||
        Input::GetKey(KeyCode::GamepadDpadLeft))
        keys -= 1;
    if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D) ||
        Input::GetKey(KeyCode::GamepadDpadRight))
        keys += 1;
    const float stick = Input::gamepadStick().x;
    // Rescales what lies past the dead zone so that steering starts from 0 instead of jumping: 0.6
    // gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5. The clamp below keeps a key and the
    // stick together within full steering.
    if (std::fabs(stick) > kStickDeadZone)
        keys += (stick - std::copysign(kStickDeadZone, stick)) / (1.0f - kStickDeadZone);
    return engine::Mathf::Clamp(keys, -1.0f, 1.0f);
}

void UserInput::Drag(bool pressed, bool held) {
    // Keys add their drag to the finger's; while one is held the steering holds as under a finger.
    const float keys = KeySteering();
    // Scaled by the frame time, so the speed does not depend on the frame rate: a full key over
    // 0.02 s drags 1.5 * 0.02 = 0.03 of the width.
    const Vector2 keyDrag(keys * kKeyDragSpeed * engine::Time::deltaTime(), 0);
    // Starts the drag at the press point, so the jump from the last touch to this one is not taken
    // for movement.
    if (pressed) joystickLastInputPosition = Flat(ViewportPointer());
    if (held) {
        Vector2 p = Flat(ViewportPointer());
        Vector2 d = ClampMagnitude(p - joystickLastInputPosition + keyDrag, dragMaxMagnitude);
        if (!Extensions::isVectorHasNaN(d)) RaiseDrag(true, d);
        // Each frame's drag is the step since the frame before, so the point moves on even when
        // the event was skipped.
        joystickLastInputPosition = p;
        return;
    }
    if (keys != 0) {
        RaiseDrag(true, keyDrag);
        return;
    }
    if (dragDamping > 0) {
        dragDamped = Utilities::SmoothDamp(dragDamped, Vector3::zero(), dragRef, dragDamping);
        onDrag.Invoke(false, Flat(dragDamped));
    } else {
        onDrag.Invoke(false, Vector2(0, 0));
    }
}

// Smooths a live drag through the same dragDamped and dragRef that the release path eases to zero,
// so letting go continues from the last reported value.
void UserInput::RaiseDrag(bool isHold, Vector2 d) {
    if (dragDamping > 0) {
        dragDamped = Utilities::SmoothDamp(dragDamped, Vector3(d.x, d.y, 0), dragRef, dragDamping);
        onDrag.Invoke(isHold, Flat(dragDamped));
    } else {
        onDrag.Invoke(isHold, d);
    }
}

}  // namespace HC::Core
