/*
 * Keeps a short trail of places the boat rode through and picks one to return to after a crash.
 * Awake stores the body's settings and the first point, FixedUpdate extends the trail during the
 * race, and the death callback stamps the time that PickForLastCrash searches back from.
 */
#include "game/race/SafePoints.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/core/User.hpp"
#include "game/race/Boat.hpp"

using namespace engine;

namespace {
// The layers of deadly blocks and bouncers.
constexpr int kDeadlyLayer = 18;
constexpr int kBouncingLayer = 21;
}  // namespace

void SafePoints::Awake() {
    livingLayer = gameObject()->layer();
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        livingMass = body->mass();
        livingDrag = body->drag();
    }
    if (Boat* boat = GetComponent<Boat>()) boat->onDead().Add(this, [this] { crashTime_ = Time::time(); });
    Record();
}

bool SafePoints::IsClear(Vector3 position) {
    // Each layer is one bit of the mask: bits 18 and 21.
    const int mask = (1 << kDeadlyLayer) | (1 << kBouncingLayer);
    return !Physics::CheckSphere(position, kClearance, mask);
}

void SafePoints::Record() {
    Transform* t = transform();
    points_.push_back({t->position(), t->rotation(), Time::time()});
    while (points_.size() > kKept)
        points_.pop_front();
}

void SafePoints::FixedUpdate() {
    sinceLast_ += Time::fixedDeltaTime();
    if (sinceLast_ < kInterval) return;
    // Reset before the checks below, so a rejected moment waits a full interval for its next try.
    sinceLast_ = 0;
    const Boat* boat = GetComponent<Boat>();
    const HC::Core::User* session = HC::Core::User::instance.get();
    if (!boat || boat->isDead() || !session || !session->gameIsRunning) return;
    // Only on the surface: a flight or a climb up the wall is no place to come back to.
    if (!boat->_isGrounded || boat->timeInAir > 0) return;
    if (!IsClear(transform()->position())) return;
    Record();
}

// Clearance is tested again because obstacles may have moved. For a crash at 20.0, a point from
// 19.25 is too recent and one from 18.75 qualifies. The oldest point is also the answer when no
// old enough point is clear.
std::optional<SafePoints::Point> SafePoints::Pick(float crashTime) const {
    for (auto it = points_.rbegin(); it != points_.rend(); ++it)
        if (it->time <= crashTime - kBeforeCrash && IsClear(it->position)) return *it;
    if (!points_.empty()) return points_.front();
    return std::nullopt;
}

std::optional<SafePoints::Point> SafePoints::PickForLastCrash() const {
    return Pick(crashTime_.value_or(Time::time()));
}
