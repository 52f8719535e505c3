#pragma once
// The scene's camera service: the game and interface cameras, the follower that carries the game
// camera after the player's boat, and the race's camera effects (field-of-view kick on boosts, a jolt on
// trampoline landings, a roll into the steering).
#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Camera.hpp"
#include "engine/tween/Tween.hpp"
#include "game/camera/TransformFollower.hpp"

namespace HC::Core {

class CameraManager : public engine::Behaviour {
public:
    // The view's usual field of view, which every boost kick returns to.
    static constexpr float kNormalFieldOfView = 90.0f;
    static inline engine::Ref<CameraManager> instance;

    engine::Ref<TransformFollower> userCamera;
    engine::Ref<engine::Camera> uiCamera;
    engine::Ref<engine::Camera> mainCamera;
    // Requested roll in degrees, written by the player's boat every physics step; applied clamped to
    // +-Settings.limitZRotate.
    float rotateZ = 0.0f;

    // Tweens the game camera's field of view to value over duration s (game time, linear) and, with
    // pingPong, back over half that time. Ignored entirely while the previous change still animates.
    void SetFOV(float value, float duration, bool pingPong);
    // Moves the follower's offsets by position and euler, eased by curve over time s (game time): the
    // curve's value is the applied fraction, so a curve returning to 0 is a jolt that settles back.
    void Damping(engine::Vector3 position, engine::Vector3 euler, const engine::AnimationCurve& curve,
                 float time);

    // The roll is applied in the late phase before the follower reads its offsets, so it wins over
    // anything that tweened eulerOffset.z during the frame.
    static constexpr int kExecutionOrder = -10;
    int ExecutionOrder() const override { return kExecutionOrder; }

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Tween fovTween;
};

}  // namespace HC::Core
