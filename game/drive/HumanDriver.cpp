#include "game/drive/HumanDriver.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/core/Settings.hpp"
#include "game/race/Boat.hpp"

using namespace engine;

// The model of a person at the controls, and why each part of it is there.
//
// What it knows. The slide under the boat and the obstacles on it (deadly blocks, bouncers, buoys)
// that lie within its look-ahead: 20 m at skill 0 (under a second at racing speed, a newcomer staring
// at the bow) to 60 m at skill 1 (two and a half seconds, a player who reads the slide). Nothing
// beyond, nothing of the level file a player cannot see, and no rivals: a boat ahead is punched off
// by running into it, so a person does not steer round one.
//
// When it knows it. Everything it sees is as it was a reaction time ago: 0.45 s at skill 0 to 0.15 s
// at skill 1. Only its own finger (where it holds the steering) is felt at once, as a hand is.
//
// What it does with it. It takes the obstacles in gates: the nearest obstacle ahead and every other
// one within a few metres after it. It picks the gap in the gate that asks the least movement of a
// boat that is where it saw it, and aims for the inner part of that gap with an error of its own
// (0.55 m at skill 0 to 0.1 m at skill 1, drawn once per gate). With no gate in view it drifts back
// towards the middle of the slide. Sometimes it misreads a gate (30 % at skill 0 to 2 % at skill 1):
// it sees the gap up to 1.6 m from where it is, and only sees it right when the gate is near (8 m at
// skill 0, 30 m at skill 1): a good player still mends it, a poor one hits the block.
//
// How it steers. Like the racing autopilot it asks for a sideways speed towards its line and leans
// against the sideways speed it sees, but on what it saw, late; each correction is too big by up to
// 70 % at skill 0 (3 % at skill 1), drawn per gate, and each finger movement is off by a share of
// itself (25 % to 3 %). Late, too strong corrections are what makes a person weave and overshoot.
//
// Every draw comes from the driver's own generator, seeded from the race's seed: one seed and one
// skill always race the same, and the race's own draws are those of any other driver.

namespace {

constexpr float kMaxFingerStep = 0.12f;  // viewport widths in one frame: a quick swipe
constexpr float kClearance = 1.0f;       // wanted room between an obstacle's side and the boat's centre
constexpr float kSteerGain = 0.3f;
constexpr float kLineGain = 1.2f;
constexpr float kMaxSideways = 5.0f;
// A boat this far past an obstacle's middle is beside it, clear of its front.
constexpr float kAlongside = 0.2f;
// Obstacles this close after the nearest one belong to its gate.
constexpr float kGateDepth = 6.0f;

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

HumanDriver::Traits HumanDriver::TraitsFor(float skill) {
    const float s = Mathf::Clamp01(skill);
    Traits t;
    t.reaction = Lerp(0.45f, 0.15f, s);
    t.lookAhead = Lerp(20.0f, 60.0f, s);
    t.aimError = Lerp(0.55f, 0.1f, s);
    t.overshoot = Lerp(0.7f, 0.03f, s);
    t.misjudge = Lerp(0.3f, 0.02f, s);
    t.recheck = Lerp(8.0f, 30.0f, s);
    t.fingerNoise = Lerp(0.25f, 0.03f, s);
    return t;
}

HumanDriver::HumanDriver(float skill, uint32_t seed)
    : traits_(TraitsFor(skill)),
      state_(0x9E3779B97F4A7C15ull * (static_cast<uint64_t>(seed) + 1) ^ 0x68756D616E) {}

float HumanDriver::Uniform() {
    // splitmix64: small, fast and the same on every machine.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

float HumanDriver::Normal() {
    // Box-Muller, one of the pair.
    const float u = std::max(Uniform(), 1e-7f), v = Uniform();
    return std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
}

void HumanDriver::Begin(const LevelData& level) {
    path_ = level.path;
    width_ = level.width;
    things_.clear();
    for (const LevelObject& o : level.objects) {
        if (o.kind != "deadly" && o.kind != "bouncer" && o.kind != "buoy") continue;
        float half = o.kind == "deadly" ? 0.6f : o.kind == "bouncer" ? 0.8f : 0.45f;
        float depth = o.kind == "deadly" ? 0.4f : o.kind == "bouncer" ? 0.5f : 0.45f;
        if (o.size.x > 0) half = o.size.x * 0.5f;
        if (o.size.z > 0) depth = o.size.z * 0.5f;
        things_.push_back({o.place.at, o.place.x, half, depth});
    }
    std::sort(things_.begin(), things_.end(), [](const Thing& a, const Thing& b) { return a.at < b.at; });
    memory_.clear();
    plan_ = {};
    idleAim_ = 0;
    idleUntil_ = 0;
    finger_ = {};
}

void HumanDriver::Lift(ScriptedInput& input, int frame) {
    finger_.Lift(input, frame);
}

void HumanDriver::PlanFor(const Seen& seen) {
    // The nearest obstacle the boat is not yet level with, if it is in view: once alongside one, a
    // person already steers for the next gap.
    int first = -1;
    for (size_t i = 0; i < things_.size(); ++i)
        if (things_[i].at + kAlongside > seen.along) {
            first = static_cast<int>(i);
            break;
        }
    if (first >= 0 && things_[static_cast<size_t>(first)].at - seen.along > traits_.lookAhead) first = -1;
    if (first < 0) {
        plan_ = {};
        return;
    }
    if (first == plan_.first) {
        // A misread gate comes right when it is near.
        if (plan_.misread && things_[static_cast<size_t>(first)].at - seen.along < traits_.recheck) {
            plan_.misread = false;
            plan_.shift = 0;
        }
        return;
    }
    Plan p;
    p.first = first;
    p.last = first;
    const float start = things_[static_cast<size_t>(first)].at;
    while (static_cast<size_t>(p.last + 1) < things_.size() &&
           things_[static_cast<size_t>(p.last + 1)].at - start <= kGateDepth)
        ++p.last;
    p.aimNoise = Normal() * traits_.aimError;
    p.gain = 1.0f + Uniform() * traits_.overshoot;
    if (Uniform() < traits_.misjudge) {
        p.misread = true;
        p.shift = (Uniform() < 0.5f ? -1.0f : 1.0f) * Lerp(0.8f, 1.6f, Uniform());
    }
    plan_ = p;
}

std::vector<std::pair<float, float>> HumanDriver::GapsBetween(
    const std::vector<std::pair<float, float>>& blocked, float half) {
    std::vector<std::pair<float, float>> gaps;
    float reach = -half;
    for (const auto& [lo, hi] : blocked) {
        if (lo > reach) gaps.push_back({reach, std::min(lo, half)});
        reach = std::max(reach, hi);
    }
    if (reach < half) gaps.push_back({reach, half});
    std::erase_if(gaps, [](const std::pair<float, float>& g) { return g.second - g.first < 0.05f; });
    return gaps;
}

float HumanDriver::AimThrough(const Plan& plan, float now, float half) const {
    std::vector<std::pair<float, float>> blocked;
    for (int i = plan.first; i <= plan.last; ++i) {
        const Thing& t = things_[static_cast<size_t>(i)];
        const float x = t.x + plan.shift;
        blocked.push_back({x - t.halfWidth - kClearance, x + t.halfWidth + kClearance});
    }
    std::sort(blocked.begin(), blocked.end());
    const std::vector<std::pair<float, float>> gaps = GapsBetween(blocked, half);
    // No way through that it can see: the side away from the middle of what blocks it.
    if (gaps.empty()) return blocked.front().first + blocked.back().second >= 0 ? -half : half;
    float best = 0, bestCost = 1e9f;
    for (const auto& [lo, hi] : gaps) {
        // The inner part of the gap: a person keeps off both edges.
        const float margin = std::min(0.5f, (hi - lo) * 0.5f);
        const float aim = Mathf::Clamp(now, lo + margin, hi - margin);
        // A narrow gap is worth some extra movement less than a wide one.
        const float cost = std::fabs(aim - now) + (hi - lo < 1.0f ? 1.5f : 0.0f);
        if (cost < bestCost) {
            bestCost = cost;
            best = aim;
        }
    }
    return best;
}

void HumanDriver::Steer(ScriptedInput& input, Boat* boat) {
    if (!boat || boat->isDead() || path_.frames().empty() || !boat->onCourse()) {
        Lift(input, input.frame());
        return;
    }
    if (finger_.PutDown(input)) return;
    // Look now, act on what was seen a reaction time ago.
    const double now = Time::timeAsDouble();
    const Vector3 vel = boat->rg ? boat->rg->velocity() : Vector3();
    const Vector3 forward = boat->courseAxis ? boat->courseAxis->forward() : Vector3::forward();
    const Vector3 right = boat->courseAxis ? boat->courseAxis->right() : Vector3::right();
    memory_.push_back({now, boat->courseDistance, boat->courseLateral, Vector3::Dot(vel, right),
                       std::max(5.0f, Vector3::Dot(vel, forward))});
    while (memory_.size() > 1 && memory_[1].time <= now - traits_.reaction)
        memory_.pop_front();
    const Seen seen = memory_.front();

    PlanFor(seen);
    const TrackFrame ahead = path_.Sample(seen.along + 8.0f);
    const float half = std::max(0.5f, (ahead.width > 0 ? ahead.width : width_) * 0.5f - 1.3f);
    float target;
    float gain = 1;
    if (plan_.first >= 0) {
        target = AimThrough(plan_, seen.lateral, half) + plan_.aimNoise;
        gain = plan_.gain;
    } else {
        // Nothing in view: back towards the middle, never exactly on it.
        if (now >= idleUntil_) {
            idleAim_ = Normal() * traits_.aimError;
            idleUntil_ = now + 1.0 + Uniform() * 1.5;
        }
        target = idleAim_;
    }
    target = Mathf::Clamp(target, -half, half);

    const float wantSideways =
        Mathf::Clamp((target - seen.lateral) * kLineGain * gain, -kMaxSideways, kMaxSideways);
    const float wantYaw = std::atan2(wantSideways, seen.speed) * Mathf::Rad2Deg;
    const float haveYaw = std::atan2(seen.sideways, seen.speed) * Mathf::Rad2Deg;
    const float yaw = wantYaw + (wantYaw - haveYaw);
    const float limit = static_cast<float>(std::max(1, boat->rotationLimit.y));
    const float wanted = Mathf::Clamp(yaw / limit, -1.0f, 1.0f);
    const float perViewport = HC::Core::Settings::GetSettings()->rotateSpeed * Boat::kDragStep;
    float dx = kSteerGain * gain * (wanted - boat->horizontalValue) / perViewport;
    dx *= 1.0f + Normal() * traits_.fingerNoise;
    finger_.Drag(input, Mathf::Clamp(dx, -kMaxFingerStep, kMaxFingerStep));
}
