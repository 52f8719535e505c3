#include <gtest/gtest.h>

#include <cmath>

#include "BoatRaceFixture.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Physics.hpp"
#include "game/core/Settings.hpp"
#include "game/levels/LinearTraceEditor.hpp"

using engine::Vector3;
using HC::Core::Settings;

namespace race_test {
namespace {

class BoatDrivingTest : public BoatRaceTest {};

// Drags like a player who looks down the slide: the steering is measured from the slide's heading, so
// the finger only brings the hull back towards the centre line. The finger moves at most 5 % of the
// screen width per frame.
class Steering {
public:
    Steering(engine::ScriptedInput& script, const LevelData& level) : script_(script), level_(level) {
        script_.Press(script_.frame(), BoatRaceTest::Pixels(x_, 0.3f));
    }
    void Follow(const Boat& boat) {
        const Vector3 p = boat.transform()->position();
        const TrackFrame f = level_.path.Sample(level_.path.NearestDistance(p));
        const float lateral = Vector3::Dot(p - f.position, f.right());
        const float limit = static_cast<float>(boat.rotationLimit.y);
        const float wanted = engine::Mathf::Clamp(-10.0f * lateral / limit, -1.0f, 1.0f);
        x_ += engine::Mathf::Clamp((wanted - boat.horizontalValue) * 0.5f, -0.05f, 0.05f);
        script_.MoveTo(script_.frame(), BoatRaceTest::Pixels(x_, 0.3f));
    }

private:
    engine::ScriptedInput& script_;
    const LevelData& level_;
    float x_ = 0.5f;
};

TEST_F(BoatDrivingTest, WaitsAtTheLineThenAcceleratesSteersWithinLimitsAndRecentres) {
    BuildLevel(Straight(400));
    Frames(2);
    Boat* boat = player();
    ASSERT_TRUE(boat);
    const float startZ = boat->transform()->position().z;
    Frames(60);
    EXPECT_NEAR(boat->transform()->position().z, startZ, 1e-4) << "waits at the line";
    EXPECT_EQ(boat->currentSpeed(), 0);
    EXPECT_TRUE(boat->isGrounded()) << "settled on the water";

    const Settings* settings = Settings::GetSettings();
    session->RunGame();
    Frames(60);
    EXPECT_NEAR(boat->currentSpeed(), settings->acceleration * 1.0f, settings->acceleration * 0.1f);
    EXPECT_GT(boat->transform()->position().z, startZ + 1);

    // A long drag to the right: the steering saturates and the hull turns to the right limit, no more.
    int f = script->frame();
    script->Press(f + 1, Pixels(0.3f, 0.3f));
    for (int i = 1; i <= 20; ++i)
        script->MoveTo(f + 1 + i, Pixels(0.3f + 0.03f * static_cast<float>(i), 0.3f));
    script->Release(f + 41);
    float maxYaw = -180, minYaw = 180;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        float yaw = engine::Mathf::DeltaAngle(0, boat->rotateAxis->localEulerAngles().y);
        maxYaw = std::max(maxYaw, yaw);
        minYaw = std::min(minYaw, yaw);
    }
    EXPECT_FLOAT_EQ(boat->horizontalValue, 1.0f);
    EXPECT_LE(maxYaw, settings->rotateLimit.y + 0.01f);
    EXPECT_NEAR(maxYaw, settings->rotateLimit.y, 0.5f);
    EXPECT_GE(minYaw, -0.01f);

    // The finger rests (the drag ends with a release); 0.29 s later nothing has moved back yet, after
    // 0.3 s the steering recentres over 0.35 s.
    while (!script->finished())
        Frames(1);
    const float held = boat->horizontalValue;
    Frames(16);  // with the release frame, 17 frames (0.283 s) without a finger
    EXPECT_FLOAT_EQ(boat->horizontalValue, held);
    Frames(4);
    EXPECT_LT(boat->horizontalValue, held);
    EXPECT_GT(boat->horizontalValue, 0);
    Frames(20);
    EXPECT_EQ(boat->horizontalValue, 0);
    Frames(30);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0, boat->rotateAxis->localEulerAngles().y), 0, 0.01f);
}

TEST_F(BoatDrivingTest, TouchingAgainBeforeTheResetKeepsTheSteering) {
    BuildLevel(Straight(400));
    StartRace();
    Boat* boat = player();
    int f = script->frame();
    script->Drag(f + 1, Pixels(0.5f, 0.3f), Pixels(0.2f, 0.3f), 10);
    while (!script->finished())
        Frames(1);
    // The last frame's drag is taken by the next physics step.
    Frames(2);
    const float held = boat->horizontalValue;
    ASSERT_LT(held, -0.3f);
    // Lifted for 0.25 s, then down again without moving: still where it was, even a second later.
    script->Press(script->frame() + 13, Pixels(0.2f, 0.3f));
    Frames(14 + 60);
    EXPECT_FLOAT_EQ(boat->horizontalValue, held);
}

// The same drag (a fifth of the screen to the left over a quarter second) turns the boat by the same
// steering value and hull angle whether the game draws 30, 60 or 144 frames a second.
TEST_F(BoatDrivingTest, AFixedDragSteersTheSameAtAnyFrameRate) {
    const Settings* settings = Settings::GetSettings();
    ASSERT_TRUE(settings);
    const float expected = -0.2f * settings->rotateSpeed * Boat::kDragStep;
    std::vector<float> yaws;
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(fps);
        SetUp();
        BuildLevel(Straight(400));
        const double dt = 1.0 / fps;
        Frames(30, dt);
        session->RunGame();
        Boat* boat = player();
        ASSERT_TRUE(boat);
        const int frames = fps / 4;
        script->Drag(script->frame() + 1, Pixels(0.5f, 0.3f), Pixels(0.3f, 0.3f), frames);
        while (!script->finished())
            Frames(1, dt);
        // Read well before the lifted finger's recentring starts (0.3 s).
        Frames(fps / 10, dt);
        EXPECT_NEAR(boat->horizontalValue, expected, 1e-4f);
        yaws.push_back(engine::Mathf::DeltaAngle(0, boat->rotateAxis->localEulerAngles().y));
        TearDown();
    }
    EXPECT_NEAR(yaws[0], yaws[1], 0.3f);
    EXPECT_NEAR(yaws[2], yaws[1], 0.3f);
    EXPECT_LT(yaws[1], -5.0f);
    SetUp();
}

TEST_F(BoatDrivingTest, StaysOnTheSlideForAStraightAndBendRun) {
    const std::string text = R"({"kind": "Level", "track": {"width": 7, "pitch": 3, "pieces": [
        {"type": "straight", "length": 60}, {"type": "bend", "turn": "right", "angle": 30, "length": 70},
        {"type": "straight", "length": 40}, {"type": "bend", "turn": "left", "angle": 35, "length": 70},
        {"type": "slope", "angle": 8, "length": 30}, {"type": "straight", "length": 60}]},
        "start": {"at": 4}, "finish": {"at": 320}})";
    const LevelData level = ReadLevel(text);
    BuildLevel(text);
    StartRace();
    Boat* boat = player();
    ASSERT_TRUE(boat);
    const float radius = level.width * 0.5f;
    float worst = 0, covered = 0;
    // A finger on the screen steers round both bends, as a player would.
    Steering finger(*script, level);
    for (int frame = 0; frame < 60 * 40 && covered < 310; ++frame) {
        finger.Follow(*boat);
        Frames(1);
        Vector3 p = boat->transform()->position() + Vector3(0, 0.5f, 0);
        covered = level.path.NearestDistance(p);
        TrackFrame f = level.path.Sample(covered);
        float fromAxis = Vector3::Distance(p, f.axis());
        worst = std::max(worst, fromAxis);
        ASSERT_LT(fromAxis, radius) << "left the tube at " << covered << " m";
        ASSERT_FALSE(boat->isDead());
    }
    EXPECT_GE(covered, 310) << "the run ends at the far end of the course";
    EXPECT_LT(worst, radius - 0.4f);
}

TEST_F(BoatDrivingTest, AirborneSpeedGrowsTowardsHalfAgainTheTopSpeedAndIsShedAfterLanding) {
    BuildLevel(Straight(600));
    StartRace();
    Boat* boat = player();
    const float top = Settings::GetSettings()->maxMoveSpeed;
    const float step = Settings::GetSettings()->acceleration * engine::Time::fixedDeltaTime();
    ASSERT_TRUE(RunUntil([&] { return boat->currentSpeed() >= top - step; }, 10));
    // Lifted high over the water, the boat flies with its own gravity.
    Vector3 p = boat->rg->position() + Vector3(0, 12, 0);
    boat->rg->set_position(p);
    boat->transform()->set_position(p);
    float peak = 0;
    bool sawAir = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (!boat->_isGrounded) {
                sawAir = true;
                EXPECT_FLOAT_EQ(boat->maxSpeed(), 1.5f * top);
                EXPECT_LE(boat->currentSpeed(), 1.5f * top + 1e-3f);
            }
            peak = std::max(peak, boat->currentSpeed());
            return sawAir && boat->_isGrounded;
        },
        10));
    EXPECT_GT(peak, top + 2) << "gathered speed in the air";
    // Back on the water: the limit drops at once and the surplus goes at the acceleration rate.
    // (A landing may skim for a step or two before the hull sits on the water.)
    int settled = 0;
    ASSERT_TRUE(RunUntil([&] { return (settled = boat->_isGrounded ? settled + 1 : 0) >= 3; }, 2));
    EXPECT_FLOAT_EQ(boat->maxSpeed(), top);
    const float landed = boat->currentSpeed();
    EXPECT_GT(landed, top);
    Frames(30);
    const float acceleration = Settings::GetSettings()->acceleration;
    EXPECT_NEAR(boat->currentSpeed(), std::max(top, landed - acceleration * 0.5f), acceleration * 0.05f);
    ASSERT_TRUE(RunUntil([&] { return boat->currentSpeed() <= top + step; }, 5));
    EXPECT_FALSE(boat->isDead());
}

TEST_F(BoatDrivingTest, ARampFlightPassesTheWallsAndLandsWithExactlyOneSpeedUp) {
    BuildLevel(Straight(500, R"({"kind": "ramp", "at": 70})"));
    StartRace();
    Boat* boat = player();
    auto* trace = HC::Core::Stage::actualStage->GetTraceEditor();
    ASSERT_FALSE(trace->colliders.empty());
    engine::Collider* wall = trace->colliders.front().get();
    int boosts = 0, flights = 0;
    bool wasBoosted = false, wallsIgnoredInFlight = false;
    boat->onJump().Add([&] { ++flights; });
    float peakMultiplier = 1;
    ASSERT_TRUE(RunUntil([&] { return boat->trampolineReached; }, 15)) << "the ramp marks the boat";
    ASSERT_TRUE(RunUntil(
        [&] {
            if (boat->isBoosted && !wasBoosted) ++boosts;
            wasBoosted = boat->isBoosted;
            if (flights > 0 && boat->trampolineReached) {
                wallsIgnoredInFlight = engine::Physics::GetIgnoreCollision(wall, boat->boatCollider.get());
                EXPECT_EQ(boat->rotationLimit, engine::Vector2Int(-30, 30));
            }
            peakMultiplier = std::max(peakMultiplier, boat->boatSpeedMultiplier);
            return flights > 0 && !boat->trampolineReached && boat->boatSpeedMultiplier > 1.24f;
        },
        10));
    EXPECT_TRUE(wallsIgnoredInFlight);
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(wall, boat->boatCollider.get()))
        << "walls solid after landing";
    EXPECT_EQ(boat->rotationLimit, Settings::GetSettings()->rotateLimit);
    // The boost runs 3 s from the landing and then ends; it was given once.
    for (int i = 0; i < 60 * 4; ++i) {
        Frames(1);
        if (boat->isBoosted && !wasBoosted) ++boosts;
        wasBoosted = boat->isBoosted;
        peakMultiplier = std::max(peakMultiplier, boat->boatSpeedMultiplier);
    }
    EXPECT_EQ(boosts, 1);
    EXPECT_FALSE(boat->isBoosted);
    EXPECT_FLOAT_EQ(boat->boatSpeedMultiplier, 1);
    EXPECT_NEAR(peakMultiplier, 1.25f, 1e-3f);
}

}  // namespace
}  // namespace race_test
