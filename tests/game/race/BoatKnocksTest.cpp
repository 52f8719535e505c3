// Mistakes cost time: a crooked ramp landing digs the hull in and loses the boost, a scrape along the
// wall sheds the person's speed, bouncers and buoys knock; each is announced as a knock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "BoatRaceFixture.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/builders/BoatBuilder.hpp"
#include "game/levels/LinearTraceEditor.hpp"

using engine::Vector3;

namespace race_test {
namespace {

class BoatKnocksTest : public BoatRaceTest {
protected:
    std::vector<Boat::Knock> knocks;
    // A straight race; `field` builds what else lines up before the start.
    Boat* Race(const std::string& objects = "", const std::function<void()>& field = {}) {
        BuildLevel(Straight(400, objects));
        Frames(1);
        if (field) field();
        StartRace();
        Boat* me = player();
        me->onKnock.Add([this](Boat::Knock k) { knocks.push_back(k); });
        return me;
    }
    // Speed down the slide (a straight course: world z).
    static float Along(const Boat* b) { return b->rg->velocity().z; }
};

// A ramp flight that comes down at an angle to the slide, or high up its round wall, keeps a little over
// half its speed and gets no boost; one that comes down straight in the middle is boosted.
TEST_F(BoatKnocksTest, ACrookedLandingCostsSpeedAndTheBoost) {
    struct Case {
        const char* what;
        float yaw;      // the hull's angle to the slide's heading at touchdown, degrees
        float lateral;  // metres right of the middle
        bool crooked;
    } cases[] = {
        {"straight in the middle", 4, 0, false},
        {"at an angle", 20, 0, true},
        {"at an angle the other way", -20, 0, true},
        {"high up the wall", 0, 2.6f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {
            TearDown();
            SetUp();
            knocks.clear();
        }
        Boat* me = Race();
        Frames(120);
        const TrackPath* path = HC::Core::Stage::actualStage->GetTraceEditor()->path.get();
        const Vector3 at = path->SurfacePoint(me->courseDistance, c.lateral) + Vector3::up() * 0.3f;
        me->rg->set_position(at);
        me->transform()->set_position(at);
        // A few physics steps to measure where it is on the course.
        Frames(3);
        me->rotateAxis->set_localEulerAngles(Vector3(0, c.yaw, 0));
        me->trampolineReached = true;
        const float before = Along(me);
        const float drive = me->currentSpeed();
        ASSERT_GT(before, 5);
        EXPECT_EQ(me->CrookedLanding(), c.crooked) << "lateral " << me->courseLateral;
        me->onLand().Invoke();
        EXPECT_EQ(me->isBoosted, !c.crooked);
        if (c.crooked) {
            EXPECT_NEAR(Along(me), before * Boat::kCrookedKeep, 0.01f);
            EXPECT_NEAR(me->currentSpeed(), drive * Boat::kCrookedKeep, 0.01f);
            EXPECT_EQ(std::count(knocks.begin(), knocks.end(), Boat::Knock::Landing), 1);
        } else {
            EXPECT_NEAR(Along(me), before, 0.01f);
            EXPECT_EQ(std::count(knocks.begin(), knocks.end(), Boat::Knock::Landing), 0);
        }
    }
}

// The wall drags on the person's hull while it rubs along it: speed down the slide is shed, one knock
// per scrape. Bots' hulls are not held back there.
TEST_F(BoatKnocksTest, ScrapingTheWallShedsThePersonsSpeed) {
    Boat* bot = nullptr;
    Boat* me = Race("", [&] {
        BoatBuilder::Options o;
        o.isBot = true;
        o.position = player()->transform()->position() + Vector3(-2, 0, 3);
        bot = BoatBuilder::Build(o);
        bot->moveDirection = Vector3(0, 0, 1);
    });
    Frames(180);
    const float clean = Along(me), botClean = Along(bot);
    ASSERT_GT(clean, 15);
    ASSERT_GT(botClean, 10);
    // What the physics reports while a hull rubs along the slide's shell, for one second.
    auto* trace = HC::Core::Stage::actualStage->GetTraceEditor();
    ASSERT_FALSE(trace->colliders.empty());
    engine::Collision wall;
    wall.gameObject = trace->colliders.front()->gameObject();
    for (int i = 0; i < 60; ++i) {
        me->OnCollisionStay(wall);
        bot->OnCollisionStay(wall);
        Frames(1);
    }
    EXPECT_LT(Along(me), clean * 0.7f);
    EXPECT_GT(Along(bot), botClean * 0.95f) << "a bot rubs along unhindered";
    EXPECT_EQ(knocks, std::vector<Boat::Knock>{Boat::Knock::Wall});
    // Off the wall the drive brings it back up to speed; the next scrape is a knock of its own.
    Frames(180);
    EXPECT_GT(Along(me), clean * 0.9f);
    me->OnCollisionStay(wall);
    EXPECT_EQ(knocks.size(), 2u);
}

// Steering hard into the wall really meets it.
TEST_F(BoatKnocksTest, SteeringIntoTheWallScrapes) {
    Race();
    Frames(120);
    for (int i = 0; i < 120 && knocks.empty(); ++i) {
        script->Press(script->frame(), Pixels(0.5f, 0.3f));
        script->MoveTo(script->frame() + 1, Pixels(0.9f, 0.3f));
        Frames(2);
        script->Release(script->frame());
        Frames(1);
    }
    EXPECT_EQ(std::count(knocks.begin(), knocks.end(), Boat::Knock::Wall), 1) << "one scrape, not one a step";
}

// Bouncers and buoys announce their knocks (their braking is the track objects' own).
TEST_F(BoatKnocksTest, BouncersAndBuoysKnock) {
    struct Case {
        const char* objects;
        Boat::Knock knock;
    } cases[] = {
        {R"({"kind": "bouncer", "at": 45, "x": 0, "size": [2.5, 1, 1]})", Boat::Knock::Bouncer},
        {R"({"kind": "buoy", "at": 45, "x": 0})", Boat::Knock::Buoy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        if (&c != cases) {
            TearDown();
            SetUp();
            knocks.clear();
        }
        Boat* me = Race(c.objects);
        ASSERT_TRUE(RunUntil([&] { return !knocks.empty(); }, 10));
        EXPECT_EQ(knocks.front(), c.knock);
        EXPECT_FALSE(me->isDead());
    }
}

}  // namespace
}  // namespace race_test

namespace race_test {
namespace {

// A bot group's slick hull is slick on the water only: in the air it drags like every hull, so a quicker
// field is not also thrown further by the ramps.
TEST_F(BoatKnocksTest, ASlickBotHullDragsAsUsualInTheAir) {
    BuildLevel(Straight(400));
    BoatBuilder::Options o;
    o.isBot = true;
    o.drag = 0.8f;
    Frames(1);
    o.position = player()->transform()->position() + Vector3(-2, 0, 3);
    Boat* bot = BoatBuilder::Build(o);
    bot->moveDirection = Vector3(0, 0, 1);
    StartRace();
    Frames(60);
    ASSERT_TRUE(bot->isGrounded());
    EXPECT_FLOAT_EQ(bot->rg->drag(), 0.8f);
    const Vector3 up = bot->transform()->position() + Vector3(0, 6, 0);
    bot->rg->set_position(up);
    bot->transform()->set_position(up);
    Frames(3);
    ASSERT_FALSE(bot->isGrounded());
    EXPECT_FLOAT_EQ(bot->rg->drag(), BoatBuilder::kDrag);
    ASSERT_TRUE(RunUntil([&] { return bot->isGrounded(); }, 5));
    Frames(2);
    EXPECT_FLOAT_EQ(bot->rg->drag(), 0.8f);
    EXPECT_FLOAT_EQ(player()->rg->drag(), BoatBuilder::kDrag);
}

}  // namespace
}  // namespace race_test
