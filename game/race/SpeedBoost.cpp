/*
 * Launches live boats while they overlap a ramp's trigger. Entry does the one-off work:
 * StopSpeedUp, the trampolineReached mark and, for the person, haptics and the ramp's
 * announcement. Every stay call then adds velocity, so the push grows with the time spent inside.
 */
#include "game/race/SpeedBoost.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Statics.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Haptics.hpp"
#include "game/race/Boat.hpp"

using namespace engine;

namespace {
Boat* BoatOf(Collider* c) {
    return c ? c->GetComponentInParent<Boat>() : nullptr;
}
}  // namespace

void SpeedBoost::OnTriggerEnter(Collider* other) {
    Boat* boat = BoatOf(other);
    if (!boat || boat->isDead()) return;
    if (!boat->isBot) Haptics::Medium();
    boat->StopSpeedUp();
    boat->trampolineReached = true;
    if (!boat->isBot) TeleportBots();
}

void SpeedBoost::OnTriggerStay(Collider* other) {
    Boat* boat = BoatOf(other);
    if (!boat || boat->isDead()) return;
    Rigidbody* body = boat->rg.get();
    if (!body) return;
    // One draw scales both pushes, so a bot's forward-to-up ratio stays the same.
    const float r = boat->isBot ? Random::Range(1.3f, 2.0f) : 1.0f;
    const Vector3 forward = boat->graphic ? boat->graphic->forward() : boat->transform()->forward();
    // With the defaults the person gains 140 / 50 = 2.8 forward per call, a bot 3.64 to 5.6.
    body->AddForce(forward * (addForceForward / 50 * r), ForceMode::VelocityChange);
    body->AddForce(boat->transform()->up() * (addForceUp / 50 * r), ForceMode::VelocityChange);
}

void SpeedBoost::TeleportBots() {
    if (tpBots) return;
    // Set before the event, so a listener that gets back here cannot raise it twice.
    tpBots = true;
    onUserRamp.Invoke();
}

namespace {
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("SpeedBoost", engine::Statics::Order::Game, [] { SpeedBoost::onUserRamp.Clear(); });
}  // namespace
