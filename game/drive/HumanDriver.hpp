#pragma once
// A measuring driver that plays like a person of a given skill (`flume --autopilot --driver human
// --skill S`): it holds one finger on the glass and drags it, through the same touch path as a player,
// and it knows only what a player sees. The model is written down in HumanDriver.cpp, where its
// traits are drawn; it is a yardstick for how hard a level is, not an opponent.
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "game/drive/SteeringFinger.hpp"
#include "game/levels/LevelData.hpp"

namespace engine {
class ScriptedInput;
}
class Boat;

class HumanDriver {
public:
    // What a skill (0 to 1) makes of the driver; see HumanDriver.cpp.
    struct Traits {
        float reaction = 0;     // seconds between seeing and acting
        float lookAhead = 0;    // metres of slide ahead in which obstacles are taken in
        float aimError = 0;     // spread of the line chosen through a gap (metres, one sigma)
        float overshoot = 0;    // most by which a correction overshoots (share of it)
        float misjudge = 0;     // chance of misreading a gate or a slalom
        float recheck = 0;      // metres before a misread gate at which it is seen right
        float fingerNoise = 0;  // spread of each finger movement (share of it, one sigma)
    };
    static Traits TraitsFor(float skill);
    // The free stretches across the slide, within `half` of the middle, between spans that are taken
    // (sorted by their left edge, clearance included); slivers too thin to steer into are left out.
    // The autopilot finds its way through with the same look.
    static std::vector<std::pair<float, float>> GapsBetween(
        const std::vector<std::pair<float, float>>& blocked, float half);

    // `seed` is the race's: the driver draws from a generator of its own, so the race's other draws
    // (bots, bounces) are the same as with any other driver.
    HumanDriver(float skill, uint32_t seed);

    void Begin(const LevelData& level);
    // One frame: look, decide, move the finger.
    void Steer(engine::ScriptedInput& input, Boat* boat);
    void Lift(engine::ScriptedInput& input, int frame);

    const Traits& traits() const { return traits_; }

private:
    struct Seen {
        double time = 0;
        float along = 0;     // metres down the course
        float lateral = 0;   // metres right of the middle
        float sideways = 0;  // m/s across the slide
        float speed = 0;     // m/s down the slide
    };
    struct Thing {
        float at, x, halfWidth, halfDepth;
    };
    struct Plan {
        int first = -1;  // the nearest gate's first obstacle (index into things_), -1 for none
        int last = -1;
        float shift = 0;  // the misreading of where the gate's gap is (metres)
        float aimNoise = 0;
        float gain = 1;
        bool misread = false;
    };

    float Uniform();  // [0, 1)
    float Normal();
    float AimThrough(const Plan& plan, float now, float half) const;
    void PlanFor(const Seen& seen);

    Traits traits_;
    uint64_t state_;
    TrackPath path_;
    float width_ = 7;
    std::vector<Thing> things_;
    std::deque<Seen> memory_;
    Plan plan_;
    float idleAim_ = 0;
    double idleUntil_ = 0;
    SteeringFinger finger_;
};
