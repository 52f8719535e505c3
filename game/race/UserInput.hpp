#pragma once
// Turns the primary pointer (the first finger, or the mouse in a window) into gameplay events: taps,
// holds, releases, horizontal swipes, a virtual joystick, a per-frame drag vector (the boat's steering)
// and ray hits in the scene under the finger. Positions are viewport coordinates of the main camera:
// (0, 0) bottom-left, (1, 1) top-right, so a drag across the whole width is 1 at any resolution.
// Nothing is processed while the race does not run.
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/Physics.hpp"
#include "game/core/DragInput.hpp"

namespace HC::Core {

class UserInput : public DragInput {
public:
    bool doubleFirstActivate = false;
    float TapAutoTargetRadius = 0;
    float joystickDamping = 0;
    float dragDamping = 0;
    float dragMaxMagnitude = 100;
    int inputLayerMask = engine::Physics::DefaultRaycastLayers;
    engine::Event<bool> onSwipe;  // true: to the right
    engine::Event<> onTap;
    engine::Event<> onTapHold;
    engine::Event<> onTapRelease;
    engine::Event<const engine::RaycastHit&> onTapRaycast;
    engine::Event<const engine::RaycastHit&> onHoldRaycast;
    engine::Event<bool, engine::Vector2> onJoystick;
    engine::Vector3 swipeLastInputPosition;
    engine::Vector2 joystickLastInputPosition;
    bool activateInput = false;
    float touchTime = 0;
    engine::Vector3 joystickDamped, joystickRef;
    engine::Vector3 dragDamped, dragRef;

    // A swipe must end within this many seconds of its press and cover this share of the width.
    static constexpr float kSwipeTime = 1.0f;
    static constexpr float kSwipeDistance = 0.2f;

    // Keys and the pad steer through the drag: a held arrow (or A/D, the d-pad) drags like a finger
    // sliding kKeyDragSpeed screen widths a second, the stick in proportion past its dead zone.
    static constexpr float kKeyDragSpeed = 1.5f;
    static constexpr float kStickDeadZone = 0.2f;
    // -1 (full left) .. 1 (full right) from the keyboard and the pad this frame.
    static float KeySteering();

    // Removes the subscribers of onTapRaycast, onSwipe, onTap, onJoystick and onDrag.
    void ClearAllEvents();
    void ProcessInput();

    void Update() override { ProcessInput(); }

private:
    engine::Vector3 ViewportPointer() const;
    bool PointerOverInterface() const;
    void Probe(engine::Event<const engine::RaycastHit&>& event);
    void Swipe(bool pressed, bool released);
    void Joystick(bool pressed, bool held);
    void Drag(bool pressed, bool held);
    void RaiseDrag(bool isHold, engine::Vector2 d);
};

}  // namespace HC::Core
