// The way back from a wreck: a bought revive puts the person's boat, whole again, on a safe point of
// the slide behind the crash, held still for a moment while the screen comes back from black.
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/Settings.hpp"
#include "game/race/Boat.hpp"
#include "game/race/Ragdoll.hpp"
#include "game/race/SafePoints.hpp"

using engine::Vector3;

bool Boat::Revive(float holdSeconds) {
    if (!isDead()) return false;
    SafePoints* safe = GetComponent<SafePoints>();
    std::optional<SafePoints::Point> spot = safe ? safe->PickForLastCrash() : std::nullopt;
    if (!spot) return false;

    // The rider climbs back in before the body is moved, so the copy is parented and hidden again.
    if (ragdoll) ragdoll->DisableRagdoll(this);
    set_isDead(false);
    SetHealth(maximumHealth());
    boatDrowned = false;
    ragdollDrowned = false;
    trampolineReached = false;
    timeInAir = 0;
    isBoosted = false;
    StopSpeedUp();

    gameObject()->set_layer(safe->livingLayer);
    if (boatCollider) boatCollider->set_enabled(true);
    if (auto* hull = gameObject()->GetComponentInChildren<engine::MeshCollider>(true))
        hull->set_enabled(false);
    if (auto* capsule = gameObject()->GetComponentInChildren<engine::CapsuleCollider>(true))
        capsule->set_enabled(true);

    const Vector3 at = spot->position + Vector3::up() * 0.3f;
    transform()->SetPositionAndRotation(at, spot->rotation);
    if (rotateAxis) rotateAxis->set_localRotation(engine::Quaternion::identity());
    if (graphic) graphic->set_localRotation(engine::Quaternion::identity());
    horizontalValue = 0;
    horizontalRotation = 0;
    moveDirection = Vector3(0, 0, 1);
    rotationLimit = HC::Core::Settings::GetSettings()->rotateLimit;
    if (rg) {
        rg->set_mass(safe->livingMass);
        rg->set_drag(safe->livingDrag);
        rg->set_useGravity(false);
        rg->set_constraints(engine::RigidbodyConstraints::FreezeRotation);
        rg->set_position(at);
        rg->set_rotation(spot->rotation);
        rg->set_velocity(Vector3::zero());
        rg->set_angularVelocity(Vector3::zero());
        // Held in place until the screen is back.
        rg->set_isKinematic(true);
    }
    canMove = false;
    SetSpeed(HC::Core::Settings::GetSettings()->maxMoveSpeed);
    SetMovementState(MovementState::running);
    if (waterTrail) waterTrail->Play();
    SetCamera(true);
    engine::Ref<Boat> self = this;
    engine::Tweens::DelayedCall(holdSeconds, [self] {
        Boat* boat = self.get();
        if (!boat || boat->isDead()) return;
        if (boat->rg) boat->rg->set_isKinematic(false);
        boat->canMove = true;
    }).SetTarget(this);
    onRevive().Invoke();
    return true;
}
