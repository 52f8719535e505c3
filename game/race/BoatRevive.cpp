// The way back from a wreck: a bought revive puts the person's boat, whole again, on a safe point of
// the slide behind the crash, held still for a moment while the screen comes back from black.
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/Settings.hpp"
#include "game/levels/LinearTraceEditor.hpp"
#include "game/levels/Stage.hpp"
#include "game/race/Boat.hpp"
#include "game/race/Ragdoll.hpp"
#include "game/race/SafePoints.hpp"

using engine::Vector3;

void Boat::FaceDownTheCourse(Vector3 position) {
    HC::Core::Stage* stage = HC::Core::Stage::actualStage.get();
    LinearTraceEditor* trace = stage ? stage->GetTraceEditor() : nullptr;
    const TrackPath* path = trace ? trace->path.get() : nullptr;
    if (!path || path->frames().empty()) return;
    // Searched over the whole course: the last distance is the wreck's, far from the safe point.
    courseDistance = path->NearestDistance(position);
    const TrackFrame here = path->Sample(courseDistance);
    courseLateral = Vector3::Dot(position - here.position, here.right());
    const Vector3 heading = here.forward();
    courseYaw_ = std::atan2(heading.x, heading.z) * engine::Mathf::Rad2Deg;
    courseYawKnown_ = true;
    if (courseAxis) courseAxis->set_localRotation(engine::Quaternion::Euler(0, courseYaw_, 0));
    PlaceCameraAnchor(here);
}

bool Boat::Revive(float holdSeconds) {
    if (!isDead()) return false;
    SafePoints* safe = GetComponent<SafePoints>();
    std::optional<SafePoints::Point> spot = safe ? safe->PickForLastCrash() : std::nullopt;
    if (!spot) return false;

    // The rider climbs back in before the body is moved, so the copy is parented and hidden again.
    if (ragdoll) ragdoll->DisableRagdoll(this);
    set_isDead(false);
    SetHealth(maximumHealth());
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
    // The heading lives on the course pivot alone: the body of a living boat never turns (its rotation
    // is frozen), so it comes back unturned whatever the wreck did, and the pivot faces down the slide
    // at the safe point at once. A heading on both would turn the boat by it twice.
    transform()->SetPositionAndRotation(at, engine::Quaternion::identity());
    if (rotateAxis) rotateAxis->set_localRotation(engine::Quaternion::identity());
    if (graphic) graphic->set_localRotation(engine::Quaternion::identity());
    FaceDownTheCourse(at);
    horizontalValue = 0;
    horizontalRotation = 0;
    _rotationRef = 0;
    pendingDrag_ = 0;
    refEuler = Vector3::zero();
    if (resetRotation.IsActive()) resetRotation.Kill();
    moveDirection = Vector3(0, 0, 1);
    rotationLimit = HC::Core::Settings::GetSettings()->rotateLimit;
    if (rg) {
        rg->set_mass(safe->livingMass);
        rg->set_drag(safe->livingDrag);
        rg->set_useGravity(false);
        rg->set_constraints(engine::RigidbodyConstraints::FreezeRotation);
        rg->set_position(at);
        rg->set_rotation(engine::Quaternion::identity());
        rg->set_velocity(Vector3::zero());
        rg->set_angularVelocity(Vector3::zero());
        // Held in place until the screen is back.
        rg->set_isKinematic(true);
    }
    canMove = false;
    SetSpeed(HC::Core::Settings::GetSettings()->maxMoveSpeed);
    SetMovementState(MovementState::running);
    // On board again at once, behind the boat and looking down the slide: the screen comes back from
    // black onto the race, not onto a camera flying back from the wreck.
    SetCamera(true, true);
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
