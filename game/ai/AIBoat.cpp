/*
 * Places a computer boat at its start and then drives it by rewriting its moveDirection. Start
 * sets the position, subscribes InitializeAI to the game's run event and starts ThrottleRoutine,
 * which keeps varying the base throttle. InitializeAI starts DriveRoutine, which calls DriveTick
 * until the boat is dead or gone. Each tick builds the input anew from that throttle, then adjusts
 * it for the gap to the user's boat, obstacles and random swerves. Update separately sets a speed
 * coefficient from the distance to the user.
 */
#include "game/ai/AIBoat.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Physics.hpp"
#include "game/ai/AIManager.hpp"
#include "game/core/Settings.hpp"
#include "game/core/User.hpp"
#include "game/levels/LinearTraceEditor.hpp"
#include "game/levels/StartLine.hpp"
#include "game/race/Boat.hpp"

using namespace engine;
using HC::Core::Player;
using HC::Core::Settings;

namespace {

// Both the wait between drive ticks and the amount RotateRandomly takes off its timers, so those
// timers count in seconds only while the two stay equal.
constexpr float kTick = 0.1f;

int AvoidMask() {
    const Settings* s = Settings::GetSettings();
    return s ? s->avoidMask : 0;
}

float MaxMoveSpeed() {
    const Settings* s = Settings::GetSettings();
    return s ? s->maxMoveSpeed : 0.0f;
}

}  // namespace

void AIBoat::Start() {
    if (HC::Core::User* user = HC::Core::User::instance.get())
        user->onGameRunned.Add(this, [this] { InitializeAI(); });
    // Comes before the spread below, which takes the boat's sideways offset from the position set
    // here.
    PlaceOnStartLine();
    if (host && (SpawnPlacement.x > 0 || SpawnPlacement.y > 0)) {
        const LinearTraceEditor* trace = FindObjectOfType<LinearTraceEditor>();
        const float length = trace ? trace->trackLenght() : 0.0f;
        Transform* t = host->transform();
        Vector3 p = t->position();
        // With a track length of 1000 and a placement of (0.2, 0.3), the boat lands somewhere
        // between 200 and 300 down the course.
        const float z = length * Random::Range(SpawnPlacement.x, SpawnPlacement.y);
        const TrackPath* path = trace ? trace->path.get() : nullptr;
        if (path && !path->frames().empty()) {
            // Onto the slide that far down the course, as far across it as the start place: the
            // course bends and falls away from the line, so the start's own x and y would leave the
            // boat in the air or beside the slide.
            const TrackFrame here = path->Sample(path->NearestDistance(p));
            const float lateral = Vector3::Dot(p - here.position, here.right());
            const float at = Mathf::Clamp(z, 0.0f, path->length());
            p = path->SurfacePoint(at, lateral) + path->Sample(at).up() * kSpawnLift;
        } else {
            p.z = z;
        }
        t->set_position(p);
    }
    // Just under half of the boats look out for obstacles ahead; the choice is made once and kept.
    avoidObstacles = Random::Range(0, 100) > 50;
    StartCoroutine(ThrottleRoutine());
}

// The index matches the level's start places only while aiBoats is in hierarchy order, so this has
// to run before TeleportBots sorts that list.
void AIBoat::PlaceOnStartLine() {
    const StartLine* line = FindObjectOfType<StartLine>();
    const AIManager* field = AIManager::instance.get();
    if (!host || !line || !field) return;
    auto it = std::find_if(field->aiBoats.begin(), field->aiBoats.end(),
                           [this](const Ref<AIBoat>& b) { return b.get() == this; });
    const size_t index = static_cast<size_t>(it - field->aiBoats.begin());
    if (it == field->aiBoats.end() || index >= line->botPositions.size()) return;
    host->transform()->set_position(line->botPositions[index]);
}

Routine AIBoat::ThrottleRoutine() {
    while (true) {
        currentSpeedCoeff = Random::Range(0.6f, 0.8f);
        co_await WaitForSeconds{Random::Range(1.0f, 4.0f)};
    }
}

// driving_ keeps a repeated run event from starting a second DriveRoutine, which would run the
// swerve timers down twice as fast.
void AIBoat::InitializeAI() {
    if (!host || driving_) return;
    const float half = 0.5f * MaxMoveSpeed();
    host->SetSpeed(half);
    host->set_currentSpeed(half);
    driving_ = true;
    StartCoroutine(DriveRoutine());
}

void AIBoat::Update() {
    Player* user = Player::user.get();
    if (!host || !user) return;
    Transform* mine = host->graphic ? host->graphic.get() : host->transform();
    Transform* theirs = user->graphic ? user->graphic.get() : user->transform();
    // The distance has no sign: a boat more than 120 away gets 0.8 whether it is ahead or behind.
    host->boatSpeedCoeff = Vector3::Distance(mine->position(), theirs->position()) > 120.0f ? 0.8f : 1.0f;
}

Routine AIBoat::DriveRoutine() {
    while (host && !host->isDead()) {
        DriveTick();
        co_await WaitForSeconds{kTick};
    }
    // Lets a later InitializeAI start the driving again.
    driving_ = false;
}

void AIBoat::DriveTick() {
    Boat* boat = host.get();
    if (!boat) return;
    float t = currentSpeedCoeff;
    if (Player* user = Player::user.get()) {
        const Vector3 me = boat->transform()->position();
        const Vector3 them = user->transform()->position();
        const float d = Vector3::Distance(me, them);
        // Only a boat ahead in z is slowed. At a distance of 300 the inverse lerp gives 0.5, so
        // 0.25 comes off and a throttle of 0.7 becomes 0.45; from 500 on the full 0.5 comes off.
        if (d > 100.0f && me.z > them.z) t -= Mathf::Lerp(0.0f, 0.5f, Mathf::InverseLerp(100.0f, 500.0f, d));
    }
    // b stays as the plain straight-ahead input of this tick. Comparing moveDirection with it
    // later shows whether anything has steered or braked.
    const Vector3 b(0, 0, t);
    boat->moveDirection = b;
    if (boat->isGrounded()) {
        if (avoidObstacles && FindObstacle(1, 45, Side::Forward)) {
            // Braking alone makes moveDirection differ from b, so RotateRandomly starts no new
            // swerve in this tick, though one already under way continues.
            boat->moveDirection.z *= 0.7f;
            const Side way = FindWay(AvoidMask(), 0, 4);
            if (way == Side::Right)
                boat->moveDirection.x = Mathf::Clamp(boat->moveDirection.x + 0.01f, -1.0f, 1.0f);
            if (way == Side::Left)
                boat->moveDirection.x = Mathf::Clamp(boat->moveDirection.x - 0.01f, -1.0f, 1.0f);
        }
        RotateRandomly(b);
    } else {
        float w = 0;
        if (const LinearTraceEditor* trace = FindObjectOfType<LinearTraceEditor>())
            w = trace->TrackTileWidght;
        // Beyond the edge measured across the slide (which bends away from world z); the push is a
        // steering input to the right, so along the boat's own right axis.
        const float x = boat->onCourse() ? boat->courseLateral : boat->transform()->position().x;
        if (x > w / 2) {
            boat->moveDirection.x += 0.025f;
        } else if (x < -w / 2) {
            boat->moveDirection.x -= 0.025f;
        }
    }
    // Reached with an unchanged input only when nothing steered or braked in this tick.
    if (boat->moveDirection == b) boat->ResetRotation();
}

// Starts a short swerve now and then and plays out the current one. A swerve time of 0.15 lasts
// two ticks: 0.15, then 0.05, then below zero.
void AIBoat::RotateRandomly(Vector3 currentVelocity) {
    Boat* boat = host.get();
    if (randomRotationCooldown <= 0 && boat->moveDirection == currentVelocity) {
        // About 69 rolls in 100 try a swerve. FindWay prefers the right, so a left swerve is drawn
        // only when the right is blocked, and none when both sides are.
        if (Random::Range(0, 100) >= 31) {
            randomRotationTime = Random::Range(0.1f, 0.2f);
            const Side way = FindWay(AvoidMask(), 0, 4);
            if (way == Side::Right) {
                randomRotationValue = Random::Range(0.0f, 0.01f);
            } else if (way == Side::Left) {
                randomRotationValue = Random::Range(0.0f, -0.01f);
            } else {
                randomRotationTime = 0;
            }
        }
        // Restarted even when the roll fails or no side is free, so there is one attempt per
        // cooldown, not one per tick.
        randomRotationCooldown = Random::Range(1.0f, 2.0f);
    }
    if (randomRotationCooldown > 0) randomRotationCooldown -= kTick;
    if (randomRotationTime > 0) {
        if (FindObstacle(1, 4, randomRotationValue > 0 ? Side::Right : Side::Left)) randomRotationTime = 0;
        // DriveTick resets x to 0 at each tick, so the value is a steady small input and does not
        // build up.
        boat->moveDirection.x = Mathf::Clamp(boat->moveDirection.x + randomRotationValue, -1.0f, 1.0f);
        randomRotationTime -= kTick;
    }
}

// Dereferences host unchecked; FindObstacle and FindWay test it before calling.
Vector3 AIBoat::Axis(Side side) const {
    // The slide's heading at the boat: forward, right and left turn with the bends.
    const Transform* t = host->courseAxis ? host->courseAxis.get() : host->transform();
    switch (side) {
        case Side::Right:
            return t->right();
        case Side::Left:
            return -t->right();
        case Side::Forward:
            break;
    }
    return t->forward();
}

bool AIBoat::Sweep(Vector3 direction, float range, float distance, int layerMask) const {
    const Vector3 origin = host->transform()->position();
    // A range of 0 means a thin ray, which is what the side checks through FindWay use here.
    if (range <= 0) return !Physics::RaycastAll(origin, direction, distance, layerMask).empty();
    return !Physics::SphereCastAll(origin, range, direction, distance, layerMask).empty();
}

bool AIBoat::FindObstacle(float range, float distance, Side side) const {
    if (!host) return false;
    return Sweep(Axis(side), range, distance, AvoidMask());
}

AIBoat::Side AIBoat::FindWay(int layerMask, float range, float distance) const {
    if (!host) return Side::Forward;
    if (!Sweep(Axis(Side::Right), range, distance, layerMask)) return Side::Right;
    if (!Sweep(Axis(Side::Left), range, distance, layerMask)) return Side::Left;
    return Side::Forward;
}
