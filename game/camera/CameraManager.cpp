#include "game/camera/CameraManager.hpp"

#include "engine/math/Mathf.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/ComfortSettings.hpp"
#include "game/core/Settings.hpp"

namespace HC::Core {

using engine::Camera;
using engine::Tweens;
using engine::Vector3;

namespace {

engine::Tween FieldOfView(Camera* camera, float to, float duration) {
    return Tweens::To(
               camera, [camera] { return camera->fieldOfView; },
               [camera](float v) { camera->fieldOfView = v; }, to, duration)
        .SetEase(engine::Ease::Linear);
}

}  // namespace

void CameraManager::Awake() {
    instance = this;
}

void CameraManager::LateUpdate() {
    TransformFollower* follower = userCamera;
    if (!follower) return;
    const float limit = Settings::GetSettings()->limitZRotate;
    // Reduced motion keeps the horizon level.
    follower->eulerOffset.z =
        ComfortSettings::reducedMotion() ? 0.0f : engine::Mathf::Clamp(rotateZ, -limit, limit);
}

void CameraManager::SetFOV(float value, float duration, bool pingPong) {
    // The newest request wins: dropping it would leave the boost's view on after a boost cut short.
    Camera* camera = mainCamera;
    if (!camera) return;
    // Reduced motion: no field-of-view kick; every request only brings the view back to normal.
    if (ComfortSettings::reducedMotion()) {
        value = kNormalFieldOfView;
        pingPong = false;
    }
    fovTween.Kill();
    const float previous = camera->fieldOfView;
    fovTween = FieldOfView(camera, value, duration);
    if (pingPong) {
        engine::Ref<CameraManager> self(this);
        engine::Ref<Camera> cam(camera);
        fovTween.OnComplete([self, cam, previous, duration] {
            if (self && cam) self->fovTween = FieldOfView(cam, previous, duration * 0.5f);
        });
    }
}

void CameraManager::Damping(Vector3 position, Vector3 euler, const engine::AnimationCurve& curve,
                            float time) {
    TransformFollower* follower = userCamera;
    if (!follower || ComfortSettings::reducedMotion()) return;
    // From the offsets of this moment (not of the tween's first step), so the jolt settles exactly
    // back on them when the curve returns to 0.
    const Vector3 startPosition = follower->positionOffset;
    const Vector3 startEuler = follower->eulerOffset;
    Tweens::To(
        follower, [follower] { return follower->positionOffset; },
        [follower](Vector3 v) { follower->positionOffset = v; }, startPosition + position, time)
        .SetEase(curve)
        .FromValue(startPosition);
    Tweens::To(
        follower, [follower] { return follower->eulerOffset; },
        [follower](Vector3 v) { follower->eulerOffset = v; }, startEuler + euler, time)
        .SetEase(curve)
        .FromValue(startEuler);
}

}  // namespace HC::Core
