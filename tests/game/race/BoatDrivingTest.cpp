#include <gtest/gtest.h>

#include <cmath>

#include "BoatRaceFixture.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Physics.hpp"
#include "game/core/Settings.hpp"

using engine::Vector3;
using HC::Core::Settings;

namespace race_test {
namespace {

class BoatDrivingTest : public BoatRaceTest {};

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
    const float held = boat->horizontalValue;
    ASSERT_LT(held, -0.3f);
    // Lifted for 0.25 s, then down again without moving: still where it was, even a second later.
    script->Press(script->frame() + 15, Pixels(0.2f, 0.3f));
    Frames(16 + 60);
    EXPECT_FLOAT_EQ(boat->horizontalValue, held);
}

}  // namespace
}  // namespace race_test
