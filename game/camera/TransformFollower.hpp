#pragma once
// Makes its object follow a target: position after the target (world offset, offset in the target's
// frame, or a fixed point), rotation copying the target, looking at it or held, each smoothed with the
// shared smooth-damp and lockable per axis. Follows in the late phase, after everything moved. Can also
// animate from where it is to where the rules say it should be while the target keeps moving.
#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"

namespace HC::Core {

class TransformFollower : public engine::Behaviour {
public:
    enum class PositionMode : int32_t { worldMode = 0, localMode = 1, manualMode = 2, None = 3 };
    enum class RotationMode : int32_t { inheritMode = 0, manualMode = 1, lookAtMode = 2, None = 3 };
    // Bit flags: a locked axis keeps the follower's current value.
    enum AxisLock : int32_t { None = 0, X = 1, Y = 2, Z = 4 };
    enum class AnimateType : int32_t { PositionAndRotation = 0, Position = 1, Rotation = 2 };
    enum class InitialUpdateType : int32_t { UpdateInstantly = 0, UpdateSmoothly = 1 };

    AxisLock positionLock = None;
    AxisLock rotationLock = None;
    engine::Vector3 positionOffset;
    engine::Vector3 eulerOffset;  // degrees, added to every rotation goal
    engine::Vector3 targetPosition;
    engine::Vector3 targetEulerRotation;
    float positionSmoothDamp = 0.1f;  // seconds; exactly 0 means no smoothing
    float rotationSmoothDamp = 0.1f;
    // Keeps the follower on the target's side of anything solid: a sphere of obstacleRadius is cast
    // from obstacleLift above the target to where the follower wants to be, against these layers (0:
    // nothing), and the follower stops short of the first hit. A camera never ends up inside a wall.
    int obstacleMask = 0;
    float obstacleRadius = 0.2f;
    float obstacleLift = 0.5f;

    // The modes and target the follower starts with (its scene set-up); a target given here is
    // jumped to when the follower is created.
    explicit TransformFollower(PositionMode position = PositionMode::worldMode,
                               RotationMode rotation = RotationMode::inheritMode,
                               engine::Transform* target = nullptr);
    TransformFollower(const TransformFollower& o);

    PositionMode CurrentPositionMode() const { return positionMode; }
    RotationMode CurrentRotationMode() const { return rotationMode; }
    engine::Transform* CurrentTarget() const { return target.get(); }

    // Stores the target; then, unless it is null, jumps to it (UpdateInstantly) or travels to it over
    // 0.3 s while it moves (UpdateSmoothly).
    void SetTarget(engine::Transform* newTarget, InitialUpdateType updateType);
    void SetTarget(engine::Transform* newTarget);
    // A mode change resets the smoothing state of its kind (and, for position, the shake).
    void ChangePositionMode(PositionMode mode);
    void ChangeRotationMode(RotationMode mode);
    // Jumps the position to its goal at once: no smoothing, shake or locks; rotation untouched.
    void ForceUpdate();
    // Animates over `time` s towards the goal, re-evaluated every step so it lands on a moving target.
    // Runs in the late phase, on unscaled time with ignoreTimeScale. Stops the previous one, without
    // its callback. Runs whether or not the follower is enabled.
    void ContiniousAnimate(float time, engine::Ease ease, AnimateType animateType,
                           std::function<void()> onComplete, bool ignoreTimeScale, AxisLock positionLock,
                           AxisLock rotationLock);
    // Stops a running continuous animation where it is, without its callback.
    void StopAnimation() { continiousAnimation.Kill(); }
    // Animates towards the goal of this moment (fixed at the call).
    void ForceUpdateAnimated(float time, engine::Ease ease, AnimateType animateType,
                             std::function<void()> onComplete, AxisLock positionLock, AxisLock rotationLock);
    void ChangeOffset(float offsetZ);
    // A 0.5 s fading shake of the followed position (x and y only), added by the per-frame follow.
    void Shake(float strength);

    void Awake() override;
    void LateUpdate() override;

    // `wanted`, or the clear point short of the first obstacle between the target and it.
    engine::Vector3 KeepClear(engine::Vector3 wanted) const;

private:
    // The goal position by mode; false when there is none (no target, or None).
    bool GoalPosition(engine::Vector3& out) const;
    // The goal Euler angles by mode, looking from `from` in lookAtMode; false when there is none.
    bool GoalEuler(engine::Vector3 from, engine::Vector3& out) const;
    void FollowPosition();
    void FollowRotation();

    PositionMode positionMode;
    RotationMode rotationMode;
    engine::Ref<engine::Transform> target;
    engine::Vector3 vel;
    float refEulerX = 0, refEulerY = 0, refEulerZ = 0;
    engine::Vector3 shakeVector;
    engine::Tween continiousAnimation;
    engine::Tween shakeTween;
};

inline TransformFollower::AxisLock operator|(TransformFollower::AxisLock a, TransformFollower::AxisLock b) {
    return static_cast<TransformFollower::AxisLock>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

}  // namespace HC::Core
