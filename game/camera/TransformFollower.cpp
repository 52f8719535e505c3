/*
 * Moves its object in two ways: a follow that runs in each late update, and animations started on
 * request. Both take their destination from GoalPosition and GoalEuler, which turn the current
 * modes, target and offsets into a position and Euler angles. The follow smooths towards that
 * goal, applies the axis locks, shortens the path at obstacles and then writes the transform. Its
 * smoothing velocities live between frames, so a mode change has to clear them. A shake never
 * touches the transform itself: it animates shakeVector, which the position follow adds.
 */
#include "game/camera/TransformFollower.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/math/Mathf.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/ComfortSettings.hpp"
#include "game/core/Utilities.hpp"

namespace HC::Core {

using engine::Quaternion;
using engine::Transform;
using engine::Tween;
using engine::Tweens;
using engine::Vector3;

namespace {

// Axis 0, 1, 2 stands for x, y, z and matches bits 1, 2, 4. With Y and Z locked the value is 6:
// shifted by 0 its low bit is 0 (x free), by 1 and by 2 it is 1.
bool Locked(TransformFollower::AxisLock locks, int axis) {
    return (static_cast<int32_t>(locks) >> axis) & 1;
}

// Locked axes come from current, the rest from value: with X and Z locked, (4, 5, 6) over (1, 2,
// 3) gives (1, 5, 3).
Vector3 ApplyLocks(Vector3 value, Vector3 current, TransformFollower::AxisLock locks) {
    for (int a = 0; a < 3; ++a)
        if (Locked(locks, a)) value[a] = current[a];
    return value;
}

// Returns Euler degrees rather than a quaternion so that eulerOffset can be added axis by axis.
Vector3 LookEuler(Vector3 from, Vector3 to) {
    return Quaternion::LookRotation((to - from).normalized(), Vector3::up()).eulerAngles();
}

}  // namespace

TransformFollower::TransformFollower(PositionMode position, RotationMode rotation, Transform* target_)
    : positionMode(position), rotationMode(rotation), target(target_) {}

// A copy follows the same target with the same settings but owns no running animation of the original.
TransformFollower::TransformFollower(const TransformFollower& o)
    : Behaviour(o),
      positionLock(o.positionLock),
      rotationLock(o.rotationLock),
      positionOffset(o.positionOffset),
      eulerOffset(o.eulerOffset),
      targetPosition(o.targetPosition),
      targetEulerRotation(o.targetEulerRotation),
      positionSmoothDamp(o.positionSmoothDamp),
      rotationSmoothDamp(o.rotationSmoothDamp),
      positionMode(o.positionMode),
      rotationMode(o.rotationMode),
      target(o.target) {}

void TransformFollower::Awake() {
    // Without a target the object stays where it is, even in manualMode; the fixed point is then
    // approached by the first late update.
    if (target) ForceUpdate();
}

void TransformFollower::SetTarget(Transform* newTarget, InitialUpdateType updateType) {
    target = newTarget;
    // Clearing the target does not stop a running ContiniousAnimate, which carries on to the last
    // goal it worked out.
    if (!target) return;
    if (updateType == InitialUpdateType::UpdateSmoothly)
        ContiniousAnimate(0.3f, engine::Ease::Linear, AnimateType::PositionAndRotation, nullptr, false, None,
                          None);
    else
        ForceUpdate();
}

// Only swaps the target and keeps the smoothing velocity, so the next late update eases over to
// it, or jumps when positionSmoothDamp is 0.
void TransformFollower::SetTarget(Transform* newTarget) {
    target = newTarget;
}

void TransformFollower::ChangePositionMode(PositionMode mode) {
    // Velocity gathered towards the old mode's goal would otherwise push the first frames of the
    // new one.
    vel = Vector3::zero();
    shakeVector = Vector3::zero();
    positionMode = mode;
}

void TransformFollower::ChangeRotationMode(RotationMode mode) {
    refEulerX = refEulerY = refEulerZ = 0.0f;
    rotationMode = mode;
}

// Read in worldMode and localMode only: along the world's z in the first, along the target's own z
// in the second.
void TransformFollower::ChangeOffset(float offsetZ) {
    positionOffset.z = offsetZ;
}

// On false, out is left untouched; the animations count on this to keep a goal they already hold.
bool TransformFollower::GoalPosition(Vector3& out) const {
    switch (positionMode) {
        case PositionMode::worldMode:
            if (!target) return false;
            // The target's rotation plays no part: offset (0, 2, -5) from a target at (10, 0, 0)
            // gives (10, 2, -5) whichever way it faces.
            out = target->position() + positionOffset;
            return true;
        case PositionMode::localMode:
            if (!target) return false;
            out = target->TransformPoint(positionOffset);
            return true;
        case PositionMode::manualMode:
            out = targetPosition;
            return true;
        case PositionMode::None:
            break;
    }
    return false;
}

bool TransformFollower::GoalEuler(Vector3 from, Vector3& out) const {
    switch (rotationMode) {
        case RotationMode::inheritMode:
            if (!target) return false;
            out = target->eulerAngles() + eulerOffset;
            return true;
        case RotationMode::manualMode:
            out = targetEulerRotation + eulerOffset;
            return true;
        case RotationMode::lookAtMode:
            if (!target) return false;
            out = LookEuler(from, target->position()) + eulerOffset;
            return true;
        case RotationMode::None:
            break;
    }
    return false;
}

void TransformFollower::ForceUpdate() {
    Vector3 goal;
    if (GoalPosition(goal)) transform()->set_position(goal);
}

void TransformFollower::LateUpdate() {
    // Position goes first because lookAtMode aims from the position just written; the other order
    // would aim from last frame's place.
    FollowPosition();
    FollowRotation();
}

void TransformFollower::FollowPosition() {
    if (positionMode == PositionMode::None) return;
    Transform* t = transform();
    const Vector3 current = t->position();
    Vector3 next = current;
    if (positionMode == PositionMode::manualMode) {
        if (positionSmoothDamp != 0.0f)
            next = Utilities::SmoothDamp(current, targetPosition, vel, positionSmoothDamp) + shakeVector;
        else
            next = targetPosition;  // an unsmoothed fixed point does not shake
    } else if (target) {
        // The result needs no check: with a target set and None and manualMode ruled out above, a
        // goal exists.
        Vector3 goal;
        GoalPosition(goal);
        if (positionSmoothDamp != 0.0f)
            next = Utilities::SmoothDamp(current, goal, vel, positionSmoothDamp) + shakeVector;
        else
            next = goal + shakeVector;
    }
    // Locks come before the obstacle test, so the cast runs to the place really wanted. A hit may
    // therefore still move a locked axis; locking afterwards could put the follower back behind
    // the obstacle.
    next = KeepClear(ApplyLocks(next, current, positionLock));
    if (!(next == current)) t->set_position(next);
}

Vector3 TransformFollower::KeepClear(Vector3 wanted) const {
    if (obstacleMask == 0 || !target) return wanted;
    const Vector3 origin = target->position() + Vector3::up() * obstacleLift;
    const Vector3 toward = wanted - origin;
    const float distance = toward.magnitude();
    // Too close to the origin to give a direction; dividing by such a length would blow up.
    if (distance < 1e-4f) return wanted;
    const Vector3 direction = toward / distance;
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(origin, obstacleRadius, direction, hit, distance, obstacleMask,
                                     engine::QueryTriggerInteraction::Ignore))
        return wanted;
    // Stops 0.05 short of the contact, on the same line: a hit at 4 puts the follower at 3.95. A
    // hit nearer than 0.05 gives 0, the cast's origin, instead of a point behind it.
    return origin + direction * std::max(0.0f, hit.distance - 0.05f);
}

void TransformFollower::FollowRotation() {
    if (rotationMode == RotationMode::None) return;
    Transform* t = transform();
    const Vector3 current = t->eulerAngles();
    Vector3 next;  // inherit or look-at without a target: every axis to 0
    Vector3 goal;
    if (GoalEuler(t->position(), goal)) {
        next.x = Utilities::SmoothDampAngle(current.x, goal.x, refEulerX, rotationSmoothDamp);
        next.y = Utilities::SmoothDampAngle(current.y, goal.y, refEulerY, rotationSmoothDamp);
        next.z = Utilities::SmoothDampAngle(current.z, goal.z, refEulerZ, rotationSmoothDamp);
    }
    next = ApplyLocks(next, current, rotationLock);
    // A NaN written here would be read back as the next frame's starting angle, so this frame's
    // rotation is dropped instead.
    if (std::isnan(next.x) || std::isnan(next.y) || std::isnan(next.z)) return;
    t->set_eulerAngles(next);
}

// The tween only drives a progress value from 0 to 1; each step works out the goal afresh and
// blends from the fixed start. From 0 towards 10, progress 0.5 gives 5; if the goal has moved to
// 14 by 0.75, the position is 10.5, and at 1 it meets the goal.
void TransformFollower::ContiniousAnimate(float time, engine::Ease ease, AnimateType animateType,
                                          std::function<void()> onComplete, bool ignoreTimeScale,
                                          AxisLock lockPosition, AxisLock lockRotation) {
    Transform* t = transform();
    struct Progress {
        Vector3 start;
        Quaternion startRotation;
        Vector3 goal;       // A: the animated goal position, kept when there is nothing to follow
        Vector3 goalEuler;  // E
        float t = 0;
    };
    // Shared by the tween's getter and setter, which outlive this call.
    auto p = std::make_shared<Progress>();
    p->start = t->position();
    p->startRotation = t->rotation();

    // Two of these running at once would both write the same transform.
    continiousAnimation.Kill(false);
    continiousAnimation =
        Tweens::To(
            this, [p] { return p->t; },
            [this, p, animateType, lockPosition, lockRotation](float value) {
                p->t = value;
                Transform* tr = transform();
                if (positionMode == PositionMode::manualMode || target) GoalPosition(p->goal);
                // Looks from the goal position, not the present one, so a look-at turn ends facing
                // the target from where the move arrives.
                if (rotationMode == RotationMode::manualMode || target) GoalEuler(p->goal, p->goalEuler);
                // A locked axis takes its present value as goal, so unless something else moves
                // the object, the blend leaves that axis at its start.
                p->goal = ApplyLocks(p->goal, tr->position(), lockPosition);
                p->goalEuler = ApplyLocks(p->goalEuler, tr->eulerAngles(), lockRotation);
                // Eases that overshoot are cut off here: a value of 1.1 counts as 1.
                float k = engine::Mathf::Clamp01(value);
                if (animateType != AnimateType::Rotation)
                    tr->set_position(KeepClear(p->start + (p->goal - p->start) * k));
                if (animateType != AnimateType::Position)
                    tr->set_rotation(Quaternion::Lerp(p->startRotation, Quaternion::Euler(p->goalEuler), k));
            },
            1.0f, time)
            .SetEase(ease)
            .SetUpdate(engine::UpdateType::Late, ignoreTimeScale);
    if (onComplete) continiousAnimation.OnComplete(std::move(onComplete));
}

void TransformFollower::ForceUpdateAnimated(float time, engine::Ease ease, AnimateType animateType,
                                            std::function<void()> onComplete, AxisLock lockPosition,
                                            AxisLock lockRotation) {
    Transform* t = transform();
    Vector3 goal;
    if (positionMode == PositionMode::manualMode)
        goal = targetPosition;
    else if (target)
        GoalPosition(goal);
    Vector3 goalEuler;
    if (rotationMode == RotationMode::manualMode)
        goalEuler = targetEulerRotation + eulerOffset;
    else if (target)
        GoalEuler(goal, goalEuler);
    goal = ApplyLocks(goal, t->position(), lockPosition);
    goalEuler = ApplyLocks(goalEuler, t->eulerAngles(), lockRotation);

    // Each type other than PositionAndRotation rules out one half, so testing against the opposite
    // type covers the combined case too.
    const bool moves = animateType != AnimateType::Rotation;
    const bool turns = animateType != AnimateType::Position;
    if (moves) {
        Tween move = Tweens::Move(t, goal, time).SetEase(ease);
        // When both tweens run, the callback goes to the turn alone, so it fires once; the two
        // last equally long.
        if (!turns && onComplete) move.OnComplete(std::move(onComplete));
    }
    if (turns) {
        Tween turn = Tweens::Rotate(t, Quaternion::Euler(goalEuler), time).SetEase(ease);
        if (onComplete) turn.OnComplete(std::move(onComplete));
    }
}

void TransformFollower::Shake(float strength) {
    // An interrupted shake would leave its last offset standing, hence the reset. Both steps
    // precede the reduced motion check, so a call in that setting still ends a running shake.
    shakeTween.Kill(false);
    shakeVector = Vector3::zero();
    if (ComfortSettings::reducedMotion()) return;
    // Strength on x and y only: the camera never shakes along its travel.
    shakeTween = Tweens::Shake(
        this, [this] { return shakeVector; }, [this](Vector3 v) { shakeVector = v; }, 0.5f,
        Vector3(strength, strength, 0.0f), 10, 90.0f, true);
}

}  // namespace HC::Core
