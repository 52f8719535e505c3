// Nobody stays trapped: a boat that gains no headway down the course for a few seconds (wedged on a
// bouncer in the middle of the slide, pinned on a buoy, beached beside the slide after a flight) is put
// back on the water behind where it stuck, facing down the course, and shielded for a moment so that
// the same obstacle cannot catch it again while it gets going.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/core/Settings.hpp"
#include "game/levels/LinearTraceEditor.hpp"
#include "game/levels/Stage.hpp"
#include "game/race/Boat.hpp"
#include "game/race/Buoy.hpp"
#include "game/race/SafePoints.hpp"

using engine::Collider;
using engine::Mathf;
using engine::Physics;
using engine::Quaternion;
using engine::Time;
using engine::Vector3;

namespace {

constexpr int kObstacleMask = (1 << 18) | (1 << 21);
// Buoys float on the default layer.
constexpr int kBuoyMask = 1 << 0;
// The search for a clear place starts this far behind the boat and steps back this much at a time, up
// to kSearchReach (metres).
constexpr float kBackOff = 3;
constexpr float kSearchStep = 1.5f;
constexpr float kSearchReach = 60;
// The boat is put this far above the water, to settle onto it.
constexpr float kLift = 0.3f;
// Room kept from other boats at the chosen place (metres).
constexpr float kBoatRoom = 1.5f;
// Obstacles within this of a shielded boat have their contacts with it switched off (metres): the
// boat covers about half of it in a physics step at full flight speed.
constexpr float kShieldReach = 6;
// The shield stays up while an obstacle is nearer than this to the boat.
constexpr float kShieldClear = 1.6f;

const TrackPath* Course() {
    HC::Core::Stage* stage = HC::Core::Stage::actualStage.get();
    LinearTraceEditor* trace = stage ? stage->GetTraceEditor() : nullptr;
    const TrackPath* path = trace ? trace->path.get() : nullptr;
    return path && !path->frames().empty() ? path : nullptr;
}

bool IsBuoy(const Collider* c) {
    return c && c->GetComponentInParent<Buoy>() != nullptr;
}

}  // namespace

void Boat::WatchHeadway() {
    // Only while the boat drives itself: not held after a revive, not past the finish (a boat coasting
    // off the end of the slide there has nowhere left to go).
    const bool driving = !isDead() && canMove && rg && !rg->isKinematic() && RaceGoesOn() && onCourse() &&
                         PlayerProgress() < 1;
    if (!driving) {
        watching_ = false;
        return;
    }
    if (!watching_ || courseDistance > furthest_ + kHeadway) {
        furthest_ = courseDistance;
        noHeadway_ = 0;
        watching_ = true;
        return;
    }
    noHeadway_ += Time::deltaTime();
    if (noHeadway_ >= kStuckSeconds) Rescue();
}

bool Boat::Rescue() {
    const TrackPath* path = Course();
    if (isDead() || !rg || !path) return false;
    // The nearest place behind the boat with no obstacle near and no boat on it: across the slide where
    // the boat was, else in the middle, else to either side.
    const float from = std::max(0.0f, courseDistance - kBackOff);
    float at = from, lateral = 0;
    bool found = false;
    const int boats = engine::LayerMask::GetMask({"Boat"});
    for (float d = from; d >= std::max(0.0f, from - kSearchReach) && !found; d -= kSearchStep) {
        const float half = std::max(0.0f, path->Sample(d).width * 0.5f * 0.85f - 0.6f);
        for (float x : {Mathf::Clamp(courseLateral, -half, half), 0.0f, half * 0.6f, -half * 0.6f}) {
            const Vector3 p = path->SurfacePoint(d, x) + path->Sample(d).up() * kLift;
            if (!SafePoints::IsClear(p) || Physics::CheckSphere(p, kBoatRoom, boats)) continue;
            at = d;
            lateral = x;
            found = true;
            break;
        }
    }
    // With nothing clear in reach the shield alone carries the boat through.
    if (!found) lateral = 0;
    const TrackFrame here = path->Sample(at);
    const Vector3 place = path->SurfacePoint(at, lateral) + here.up() * kLift;
    const Vector3 heading = here.forward();
    const float yaw = std::atan2(heading.x, heading.z) * Mathf::Rad2Deg;

    // Whatever the boat was doing ends here: a flight, a boost, a steer.
    StopSpeedUp();
    if (trampolineReached || timeInAir > 0) IgnoreWallCollision(false);
    trampolineReached = false;
    timeInAir = 0;
    rotationLimit = HC::Core::Settings::GetSettings()->rotateLimit;
    if (resetRotation.IsActive()) resetRotation.Kill();
    horizontalValue = 0;
    horizontalRotation = 0;
    _rotationRef = 0;
    pendingDrag_ = 0;
    if (rotateAxis) rotateAxis->set_localRotation(Quaternion::identity());
    if (graphic) graphic->set_localRotation(Quaternion::identity());
    refEuler = Vector3::zero();

    transform()->set_position(place);
    rg->set_position(place);
    rg->set_velocity(heading * kRescueSpeed);
    rg->set_angularVelocity(Vector3::zero());
    // Facing down the course: the heading pivot turns to the slide here at once, and the water's turn
    // of the velocity (FollowCourse) measures from this heading, not from where the boat stuck.
    courseDistance = at;
    courseLateral = lateral;
    courseYaw_ = yaw;
    courseYawKnown_ = true;
    if (courseAxis) courseAxis->set_localRotation(Quaternion::Euler(0, yaw, 0));
    const float cruise = 0.5f * HC::Core::Settings::GetSettings()->maxMoveSpeed;
    if (currentSpeed() < cruise) set_currentSpeed(cruise);

    watching_ = false;
    ++rescues;
    Shield(kShieldSeconds);
    engine::Log::Info("Rescued ", gameObject()->name, ": no headway for ", kStuckSeconds,
                      " s, back on the slide at ", at, " m");
    onRescued.Invoke();
    return true;
}

void Boat::Shield(float seconds) {
    if (isDead()) return;
    shieldUntil_ = std::max(shieldUntil_, Time::time() + seconds);
    if (shielded_) return;
    shielded_ = true;
    UpdateShield();
}

void Boat::UpdateShield() {
    if (!shielded_) return;
    if (isDead()) {
        EndShield();
        return;
    }
    // Contacts with the obstacles coming near are switched off before the boat reaches them.
    const Vector3 centre = transform()->position();
    auto ignore = [this](Collider* c) {
        if (!c || std::any_of(shieldIgnored_.begin(), shieldIgnored_.end(),
                              [c](const engine::Ref<Collider>& known) { return known.get() == c; }))
            return;
        if (boatCollider) Physics::IgnoreCollision(c, boatCollider.get(), true);
        if (playerCollider) Physics::IgnoreCollision(c, playerCollider.get(), true);
        shieldIgnored_.emplace_back(c);
    };
    for (Collider* c : Physics::OverlapSphere(centre, kShieldReach, kObstacleMask))
        ignore(c);
    for (Collider* c : Physics::OverlapSphere(centre, kShieldReach, kBuoyMask))
        if (IsBuoy(c)) ignore(c);
    if (Time::time() < shieldUntil_) return;
    // Not while an obstacle is still around the boat: it would be thrown out of it, or die in it.
    const Vector3 middle = centre + Vector3::up() * 0.5f;
    if (Physics::CheckSphere(middle, kShieldClear, kObstacleMask)) return;
    for (Collider* c : Physics::OverlapSphere(middle, kShieldClear, kBuoyMask))
        if (IsBuoy(c) && !c->isTrigger()) return;
    EndShield();
}

void Boat::EndShield() {
    if (!shielded_) return;
    shielded_ = false;
    shieldUntil_ = 0;
    for (const engine::Ref<Collider>& c : shieldIgnored_) {
        if (!c) continue;
        if (boatCollider) Physics::IgnoreCollision(c.get(), boatCollider.get(), false);
        if (playerCollider) Physics::IgnoreCollision(c.get(), playerCollider.get(), false);
    }
    shieldIgnored_.clear();
}
