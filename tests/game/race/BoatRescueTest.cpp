// Nobody stays trapped and the start is fair: a boat wedged on an obstacle is put back behind it,
// shielded, and races on to the line; no punch lands in a race's first moments.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "BoatRaceFixture.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Renderer.hpp"
#include "game/ai/AIBoat.hpp"
#include "game/ai/AIManager.hpp"
#include "game/builders/BoatBuilder.hpp"
#include "game/levels/LinearTraceEditor.hpp"
#include "game/race/Finish.hpp"
#include "game/race/SafePoints.hpp"

using engine::Time;
using engine::Vector3;

namespace race_test {
namespace {

class BoatRescueTest : public BoatRaceTest {
protected:
    // A bot with a fixed full throttle and no steering: it drives straight down its lane.
    Boat* StraightBot(Vector3 at) {
        BoatBuilder::Options o;
        o.name = "Bot";
        o.isBot = true;
        o.look = "Red";
        o.position = at;
        Boat* bot = BoatBuilder::Build(o);
        bot->moveDirection = Vector3(0, 0, 1);
        return bot;
    }
    static float FinishZ() { return Finish::instance->transform()->position().z; }
};

// What the rescue did, seen at the moment it happened.
struct Seen {
    float time = 0;  // race seconds
    float z = 0;
    float speedAlong = 0;
    float steering = 0;
    bool shielded = false;
    bool clear = false;
};

struct WedgeCase {
    const char* who;
    float lane;  // where the bouncer stands across the slide
    bool bot;
};

class BoatRescueWedge : public BoatRescueTest, public testing::WithParamInterface<WedgeCase> {};

// A bouncer across the boat's lane in the middle of a straight throws it back each time it drives on
// (a resting finger keeps the person's boat in the middle; a bot holds its lane): after a few seconds
// without headway the boat is put back behind the bouncer, shielded, and finishes.
TEST_P(BoatRescueWedge, ABoatWedgedInFrontOfABouncerIsFreedAndFinishes) {
    const WedgeCase& c = GetParam();
    const float bouncerAt = 60;
    BuildLevel(Straight(220, R"({"kind": "bouncer", "at": 60, "x": )" + std::to_string(c.lane) +
                                 R"(, "size": [2.4, 1, 1]})"));
    Frames(1);
    Boat* me = player();
    ASSERT_TRUE(me);
    // The person rides the free side; the bot sits in the bouncer's lane, a little ahead.
    Boat* boat = c.bot ? StraightBot(me->transform()->position() + Vector3(c.lane, 0, 6)) : me;
    std::optional<Seen> first;
    boat->onRescued.Add([&] {
        if (first) return;
        first = Seen{Time::time(),           boat->transform()->position().z,
                     boat->rg->velocity().z, boat->horizontalValue,
                     boat->IsShielded(),     SafePoints::IsClear(boat->transform()->position())};
    });
    StartRace();
    const float start = Time::time();
    // Never past the bouncer until the rescue: it really was trapped.
    bool passedBefore = false;
    const bool finished = RunUntil(
        [&] {
            const float z = boat->transform()->position().z;
            if (!first && z > bouncerAt) passedBefore = true;
            return z > FinishZ() + 1;
        },
        60);
    EXPECT_FALSE(passedBefore) << "got past the bouncer without help";
    ASSERT_TRUE(first) << "never rescued";
    EXPECT_TRUE(finished) << "stopped at z " << boat->transform()->position().z;
    EXPECT_FALSE(boat->isDead());
    // Behind the bouncer, clear of it, facing and moving down the course, straight, shielded.
    EXPECT_LT(first->z, bouncerAt - 2);
    EXPECT_GT(first->z, bouncerAt - 20);
    EXPECT_TRUE(first->clear);
    EXPECT_GT(first->speedAlong, 0);
    EXPECT_EQ(first->steering, 0);
    EXPECT_TRUE(first->shielded);
    // Wedged for the few seconds it takes, not freed at the first knock, and not left there long.
    EXPECT_GT(first->time - start, Boat::kStuckSeconds);
    EXPECT_LT(first->time - start, 15);
    // The shield went down again once the boat was away from the bouncer.
    EXPECT_FALSE(boat->IsShielded());
}

INSTANTIATE_TEST_SUITE_P(Boats, BoatRescueWedge,
                         testing::Values(WedgeCase{"player", 0, false}, WedgeCase{"bot", -1.8f, true}),
                         [](const testing::TestParamInfo<WedgeCase>& info) {
                             return std::string(info.param.who);
                         });

// While shielded a boat passes through a deadly block alive, cannot be punched, and blinks; once the
// shield is down, obstacles act on it again.
TEST_F(BoatRescueTest, AShieldedBoatPassesObstaclesAndCannotBePunched) {
    BuildLevel(Straight(300, R"({"kind": "deadly", "at": 30, "x": 0, "size": [3, 1, 1]},
                               {"kind": "deadly", "at": 150, "x": 0, "size": [3, 1, 1]})"));
    Frames(1);
    Boat* me = player();
    StartRace();
    Frames(100);
    me->Shield(1.5f);
    ASSERT_TRUE(me->IsShielded());
    // Blinks: its parts go dark and come back while shielded.
    engine::Renderer* hull = me->look->curBoat->GetComponentInChildren<engine::Renderer>(true);
    ASSERT_TRUE(hull);
    const bool hullOn = hull->enabled();
    bool dark = false;
    // A rival ahead inside the punch box stays whole.
    Boat* rival = StraightBot(me->transform()->position() + Vector3(1.5f, 0, 0.3f));
    rival->moveDirection = Vector3();
    for (int i = 0; i < 20; ++i) {
        const Vector3 at = me->transform()->position() + Vector3(1.5f, 0, 0.3f);
        rival->rg->set_position(at);
        rival->transform()->set_position(at);
        me->CheckEenmy();
        Frames(1);
        dark = dark || !hull->enabled();
    }
    EXPECT_TRUE(dark);
    EXPECT_FALSE(rival->isDead()) << "a shielded boat punches nobody";
    ASSERT_TRUE(RunUntil([&] { return me->transform()->position().z > 40; }, 5));
    EXPECT_FALSE(me->isDead()) << "passed through the first deadly block";
    ASSERT_TRUE(RunUntil([&] { return !me->IsShielded(); }, 5));
    EXPECT_EQ(hull->enabled(), hullOn);
    ASSERT_TRUE(RunUntil([&] { return me->isDead(); }, 15)) << "the second deadly block kills";
    EXPECT_NEAR(me->transform()->position().z, 150, 3);
}

// A race whose bots start 1.5 m from the player, one held in the player's punch box: nobody is punched
// in the race's first 1.5 s, and the punch lands right after.
TEST_F(BoatRescueTest, NoBoatIsPunchedInTheFirstMomentsOfARace) {
    std::string level = Straight(300);
    level.pop_back();
    level += R"(, "bots": [{"at": 5.5, "x": 0}, {"at": 4, "x": 1.5}, {"at": 4, "x": -1.5}]})";
    BuildLevel(level);
    // The field as a race scene has it: bots with their drivers, placed on the level's start places.
    engine::GameObject* field = engine::GameObject::Create("Bots");
    std::vector<Boat*> bots;
    for (int i = 0; i < 3; ++i) {
        BoatBuilder::Options o;
        o.name = "Bot " + std::to_string(i);
        o.isBot = true;
        o.parent = field->transform();
        Boat* bot = BoatBuilder::Build(o);
        bot->gameObject()->AddComponent<AIBoat>()->host = bot;
        bots.push_back(bot);
    }
    field->AddComponent<AIManager>();
    Frames(1);
    Boat* me = player();
    for (Boat* b : bots)
        EXPECT_NEAR(Vector3::Distance(b->transform()->position(), me->transform()->position()), 1.5f, 0.3f);
    Boat* held = bots[1];
    StartRace();
    const float start = Time::time();
    std::optional<float> punchedAt;
    while (Time::time() - start < Boat::kPunchFreeStart + 0.5f) {
        // Ahead of the player by a hair, inside its punch box.
        const Vector3 at = me->transform()->position() + Vector3(1.4f, 0, 0.3f);
        if (!held->isDead()) {
            held->rg->set_position(at);
            held->transform()->set_position(at);
        }
        Frames(1);
        for (Boat* b : bots)
            if (b->isDead() && !punchedAt) punchedAt = Time::time() - start;
    }
    ASSERT_TRUE(punchedAt) << "the held bot is punched once the start is past";
    EXPECT_TRUE(held->isDead());
    EXPECT_GE(*punchedAt, Boat::kPunchFreeStart);
    EXPECT_LT(*punchedAt, Boat::kPunchFreeStart + 0.1f);
}

}  // namespace
}  // namespace race_test
