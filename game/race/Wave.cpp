/*
 * Hides a wave's mesh at start and raises it once when the person comes near. Update checks the
 * distance each frame while the race runs, and Climb then switches on the mesh, ramp and collider
 * and starts a tween that moves the body and grows its shape. isDone ends the checks after the
 * first climb.
 */
#include "game/race/Wave.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/Settings.hpp"
#include "game/core/User.hpp"
#include "game/race/Player.hpp"
#include "game/race/SpeedBoost.hpp"

using namespace engine;

void Wave::Awake() {
    Deactivate();
}

void Wave::Deactivate() {
    if (SkinnedMeshRenderer* m = mesh.get()) {
        m->SetBlendShapeWeight(0, 0);
        m->set_enabled(false);
    }
}

void Wave::Update() {
    const HC::Core::User* session = HC::Core::User::instance.get();
    if (!session || !session->gameIsRunning || isDone) return;
    const HC::Core::Player* user = HC::Core::Player::user.get();
    const HC::Core::Settings* settings = HC::Core::Settings::GetSettings();
    if (!user || !settings) return;
    const float dz = std::fabs(user->transform()->position().z - transform()->position().z);
    if (dz < settings->distanceActivate) Climb(100, climbTime);
}

void Wave::Climb(float shapeValue, float time) {
    // Set first, so Update cannot start a second climb, even when there is no mesh to animate.
    isDone = true;
    SkinnedMeshRenderer* m = mesh.get();
    if (m) m->set_enabled(true);
    // Stops an earlier climb, so two tweens never drive the same mesh.
    climbTween.Kill();
    if (SpeedBoost* b = boost.get()) b->gameObject()->SetActive(true);
    if (Collider* c = waveCollider.get()) c->set_enabled(true);
    // The ramp and collider are already on by now; without a mesh just the animation is left out.
    if (!m) return;
    const float w0 = m->GetBlendShapeWeight(0);
    const Vector3 p0 = m->transform()->localPosition();
    climbTween = Tweens::Value(w0, shapeValue, time, [this, p0](float w) {
        if (SkinnedMeshRenderer* r = mesh.get()) {
            // The weight doubles as the position's progress: at 50 the body is halfway between (0,
            // -0.15, 0) and p0, at 100 it rests at p0.
            r->transform()->set_localPosition(Vector3::Lerp(Vector3(0, -0.15f, 0), p0, w / 100));
            r->SetBlendShapeWeight(2, w);
        }
    });
    climbTween.SetTarget(this);
    if (typeCurve == TypeCurve::AnimationCurve) {
        climbTween.SetEase(animationCurve);
    } else {
        climbTween.SetEase(easeCurve);
    }
}
