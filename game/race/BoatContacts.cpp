// The contact half of Boat: punching rivals, ramp flights over the side walls, bounces and deadly
// ground, the wreck and the ragdoll at death (their splashes in the water are the BoatLook's).
#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/core/Settings.hpp"
#include "game/core/User.hpp"
#include "game/levels/LinearTraceEditor.hpp"
#include "game/levels/Stage.hpp"
#include "game/race/Boat.hpp"
#include "game/race/BoatLook.hpp"
#include "game/race/NamePlate.hpp"
#include "game/race/Ragdoll.hpp"

using engine::Collider;
using engine::ForceMode;
using engine::LayerMask;
using engine::Physics;
using engine::Random;
using engine::Rigidbody;
using engine::Vector3;
using HC::Core::Settings;

namespace {

// Layers the contact reaction tests by number.
constexpr int kBouncingLayer = 21;
constexpr int kDeadlyLayer = 18;
// Not tested on contact: OnDeadReaction moves a dead boat onto this layer, and Revive puts it back
// on its living layer.
constexpr int kWreckLayer = 11;

// The slide's shell: a boat rubbing along it scrapes.
int WallLayer() {
    static const int layer = LayerMask::NameToLayer("Wall");
    return layer;
}

// Each component is a separate whole-number draw, so both direction and length vary: with -120 and
// 120 the length can be anything from 0 to about 208. The named locals fix the draw order as x, y,
// z, which function arguments would not guarantee.
Vector3 RandomIntVector(int min, int max) {
    int x = Random::Range(min, max);
    int y = Random::Range(min, max);
    int z = Random::Range(min, max);
    return Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

}  // namespace

void Boat::CheckEenmy() {
    if (!graphic || shielded_) return;
    // Nobody is punched while the field is still leaving the line.
    if (!raceStarted_ || engine::Time::time() - raceStartTime_ < kPunchFreeStart) return;
    // Ahead along the slide's heading (world forward on a straight course).
    const Vector3 forward = courseAxis ? courseAxis->forward() : transform()->forward();
    Vector3 centre = transform()->position() + forward * 0.5f;
    // Only a live rival close by can be punched; with none near, the box query (which always meets this
    // boat's own hull) can find nothing to act on.
    const bool rivalNear = std::any_of(Woken().begin(), Woken().end(), [&](const Boat* b) {
        return b != this && !b->isDead() && !b->IsShielded() &&
               (b->transform()->position() - centre).sqrMagnitude() < kPunchReach * kPunchReach;
    });
    if (!rivalNear) return;
    int count = Physics::OverlapBoxNonAlloc(centre, Vector3(1, 1, 0.6f), std::span<Collider*>(colliders),
                                            graphic->rotation(), LayerMask::GetMask({"Boat"}));
    for (int i = 0; i < count; ++i) {
        Collider* c = colliders[static_cast<size_t>(i)];
        Boat* other = c ? c->GetComponentInParent<Boat>() : nullptr;
        if (!other || other == this || other->isDead() || other->IsShielded()) continue;
        if (other->transform()->position().z > transform()->position().z) Punch(other);
    }
}

// Despite the name, the offset lies in a box: up to 1 to either side, 0.5 to 1 below and 0 to 1
// behind in world axes. Added to the puncher's position, it puts a blast low and to the rear, so
// bodies ahead are thrown up and forward.
Vector3 Boat::GetRandomCircle() {
    float x = Random::Range(-1.0f, 1.0f);
    float y = Random::Range(-1.0f, -0.5f);
    float z = Random::Range(-1.0f, 0.0f);
    return Vector3(x, y, z);
}

void Boat::Punch(Boat* bot) {
    if (!bot || bot->isDead()) return;
    const Settings* settings = Settings::GetSettings();
    const Vector3 p = transform()->position();
    const Vector3 f = courseAxis ? courseAxis->forward() : transform()->forward();
    const float boost = isBoosted ? 1.3f : 1.0f;
    if (BoatLook* plate = bot->look.get()) {
        if (plate->namePlate)
            plate->namePlate->Hide();
        else if (plate->nameHolder)
            plate->nameHolder->gameObject()->SetActive(false);
    }
    engine::Haptics::Medium();
    if (!bot->isDead()) bot->deathCause = "punched";
    bot->Dead();

    if (Rigidbody* wreck = bot->rg.get()) {
        wreck->AddTorque(RandomIntVector(-120, 120), ForceMode::Force);
        float strength = static_cast<float>(Random::Range(10, 20));
        wreck->AddExplosionForce(strength, p + GetRandomCircle(), 3, 1, ForceMode::VelocityChange);
        wreck->AddForce(f * (settings->boatForwardForce * boost), ForceMode::VelocityChange);
        float blast = Random::Range(settings->boatExplosionForce.x, settings->boatExplosionForce.y);
        wreck->AddExplosionForce(blast, p + GetRandomCircle(), 7, 0.6f, ForceMode::VelocityChange);
    }

    if (!bot->ragdoll || !bot->ragdoll->ragdollHip) return;
    std::vector<Rigidbody*> rider =
        bot->ragdoll->ragdollHip->gameObject()->GetComponentsInChildren<Rigidbody>(true);
    const float s = Random::Range(settings->forwardForce.x, settings->forwardForce.y);
    for (Rigidbody* body : rider)
        body->AddForce(f * (s * boost), ForceMode::VelocityChange);
    const Vector3 r = GetRandomCircle();
    for (Rigidbody* body : rider) {
        float strength = Random::Range(settings->explosionForce.x, settings->explosionForce.y);
        body->AddExplosionForce(strength, p + r, settings->explosionRadius, settings->explosionUPForce,
                                ForceMode::VelocityChange);
    }
    for (Rigidbody* body : rider) {
        float x = Random::Range(-90.0f, 90.0f);
        float y = Random::Range(-90.0f, 90.0f);
        float z = Random::Range(-90.0f, 90.0f);
        body->AddTorque(Vector3(x, y, z), ForceMode::VelocityChange);
    }
}

void Boat::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject) return;
    const int layer = collision.gameObject->layer();
    // A shielded boat passes through obstacles (its contacts with them are being switched off).
    if (shielded_ && (layer == kBouncingLayer || layer == kDeadlyLayer)) return;
    if (layer == WallLayer()) {
        OnWallContact();
    } else if (layer == kBouncingLayer) {
        if (!rg || !graphic) return;
        float k = static_cast<float>(Random::Range(-10, 10));
        rg->AddForce(graphic->forward() * -30.0f + Vector3::right() * k, ForceMode::VelocityChange);
        if (isDead()) return;
        if (!isBot) {
            engine::Haptics::Medium();
            if (HC::Core::CameraManager* cameras = HC::Core::CameraManager::instance.get()) {
                const Settings* settings = Settings::GetSettings();
                cameras->Damping(Vector3(0, 0, -0.08f), Vector3(-6, 0, 0), settings->landDampingCurve,
                                 settings->landDampingDuration);
            }
        }
        onKnock.Invoke(Knock::Bouncer);
    } else if (layer == kDeadlyLayer) {
        if (isDead()) return;
        deathCause = "deadly";
        Dead();
        if (look)
            look->onDeadlyHit.Invoke(collision.contacts.empty() ? transform()->position()
                                                                : collision.contacts[0].point);
    }
}

void Boat::OnCollisionStay(const engine::Collision& collision) {
    if (collision.gameObject && collision.gameObject->layer() == WallLayer()) OnWallContact();
}

void Boat::OnWallContact() {
    if (isDead() || isBot) return;
    // A new scrape, not the same one flickering: the player feels it, the sounds hear it.
    if (!wallContact_ && engine::Time::time() - lastWallContact_ > kScrapeGap) {
        engine::Haptics::Light();
        onKnock.Invoke(Knock::Wall);
    }
    wallContact_ = true;
    lastWallContact_ = engine::Time::time();
}

void Boat::Scrape() {
    // The wall drags on the hull: speed down the slide is shed while the boat rubs along it.
    if (!std::exchange(wallContact_, false) || !rg) return;
    const Vector3 forward = courseAxis ? courseAxis->forward() : transform()->forward();
    const float along = Vector3::Dot(rg->velocity(), forward);
    if (along <= 0) return;
    const float shed = along * std::min(1.0f, kScrapeDrag * engine::Time::deltaTime());
    rg->AddForce(-forward * shed, ForceMode::VelocityChange);
}

bool Boat::CrookedLanding() const {
    const float yaw = rotateAxis ? engine::Mathf::DeltaAngle(0, rotateAxis->localEulerAngles().y) : 0.0f;
    if (std::fabs(yaw) > kCrookedYaw) return true;
    HC::Core::Stage* stage = HC::Core::Stage::actualStage.get();
    LinearTraceEditor* trace = stage ? stage->GetTraceEditor() : nullptr;
    const TrackPath* path = trace ? trace->path.get() : nullptr;
    if (!path || path->frames().empty() || !onCourse()) return false;
    const float half = path->Sample(courseDistance).width * 0.5f;
    return std::fabs(courseLateral) > kCrookedReach * half;
}

// True lets both of this boat's colliders pass through the side walls, false makes the walls solid
// to it again. Other boats are unaffected, since the setting is per collider pair.
void Boat::IgnoreWallCollision(bool state) {
    HC::Core::Stage* stage = HC::Core::Stage::actualStage.get();
    LinearTraceEditor* trace = stage ? stage->GetTraceEditor() : nullptr;
    if (!trace) return;
    for (const engine::Ref<Collider>& wall : trace->colliders) {
        if (!wall) continue;
        if (playerCollider) Physics::IgnoreCollision(wall.get(), playerCollider.get(), state);
        if (boatCollider) Physics::IgnoreCollision(wall.get(), boatCollider.get(), state);
    }
}

void Boat::RotationLimit(bool state) {
    rotationLimit = state ? engine::Vector2Int(-kFlightRotationLimit, kFlightRotationLimit)
                          : Settings::GetSettings()->rotateLimit;
}

// The guard keeps the first cause: a boat already punched or wrecked does not become a "sea"
// death.
void Boat::DeadFromGround() {
    if (isDead()) return;
    deathCause = "sea";
    Dead();
}

void Boat::OnJumpReaction() {
    if (trampolineReached) {
        IgnoreWallCollision(true);
        rotationLimit = engine::Vector2Int(-kFlightRotationLimit, kFlightRotationLimit);
    }
}

void Boat::OnLandReaction() {
    IgnoreWallCollision(false);
    if (trampolineReached) {
        trampolineReached = false;
        const Settings* settings = Settings::GetSettings();
        // Bots come down where their driver's flight push put them, out over the edge (it steers them
        // outwards in the air): the crooked landing is the player's lesson, like the wall's scrape.
        const bool crooked = !isBot && !isDead() && CrookedLanding();
        rotationLimit = settings->rotateLimit;
        if (!isBot)
            if (HC::Core::CameraManager* cameras = HC::Core::CameraManager::instance.get())
                cameras->Damping(Vector3(0, crooked ? -0.12f : -0.06f, 0),
                                 Vector3(crooked ? 12.0f : 5.0f, 0, 0), settings->landDampingCurve,
                                 settings->landDampingDuration);
        if (crooked) {
            // Down at an angle or up the wall: the hull digs in instead of skimming on, and there is no
            // boost to be had from it.
            if (rg) {
                const Vector3 v = rg->velocity();
                rg->set_velocity(Vector3(v.x * kCrookedKeep, v.y, v.z * kCrookedKeep));
            }
            set_currentSpeed(currentSpeed() * kCrookedKeep);
            if (!isBot) engine::Haptics::Medium();
            onKnock.Invoke(Knock::Landing);
        } else {
            // The boost-time upgrade lengthens the player's landing boost.
            SpeedUp(LandingBoostSeconds(), 1.25f);
        }
    }
    timeInAir = 0;
}

void Boat::OnDeadReaction() {
    // A shield ends with the boat; the wreck and the rider are solid and shown.
    EndShield();
    if (rg) {
        rg->set_isKinematic(false);
        rg->set_constraints(engine::RigidbodyConstraints::None);
        rg->set_useGravity(true);
        rg->set_drag(0.25f);
        rg->set_mass(10);
    }
    gameObject()->set_layer(kWreckLayer);
    if (boatCollider) boatCollider->set_enabled(false);
    if (auto* hull = gameObject()->GetComponentInChildren<engine::MeshCollider>(true))
        hull->set_enabled(true);
    if (isBot) {
        engine::Ref<engine::GameObject> self = gameObject();
        engine::Tweens::DelayedCall(5, [self] {
            if (self) self->SetActive(false);
        }).SetTarget(this);
        return;
    }
    if (auto* capsule = gameObject()->GetComponentInChildren<engine::CapsuleCollider>(true))
        capsule->set_enabled(false);
    SetCamera(false);
    if (HC::Core::User* session = HC::Core::User::instance.get()) session->Fail();
}
