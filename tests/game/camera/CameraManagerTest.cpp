/*
 * Steps a CameraManager through simulated frames and reads the results from the two components it
 * drives. Field of view changes land on the Camera, while roll and jolts are written into the
 * offsets of the TransformFollower. SetUp loads the Settings first, then creates the camera and
 * the manager and connects them by hand. Durations are given in seconds and turned into frames at
 * 60 per second.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/camera/TransformFollower.hpp"
#include "game/core/Settings.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using HC::Core::CameraManager;
using HC::Core::Settings;
using HC::Core::TransformFollower;

namespace {

class CameraService : public testing_support::EngineTest {
protected:
    CameraManager* manager = nullptr;
    Camera* camera = nullptr;
    TransformFollower* follower = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        auto settings = std::make_shared<Settings>();
        // The roll limit that the clamping test relies on: a requested 3 comes out as 1.5.
        settings->limitZRotate = 1.5f;
        Settings::AddLoaded(settings);

        auto* cam = GameObject::Create("Main Camera");
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 60;
        // With both modes at None the follower leaves its transform alone, so the tests look at
        // its offset fields instead.
        follower = cam->AddComponent<TransformFollower>(TransformFollower::PositionMode::None,
                                                        TransformFollower::RotationMode::None);
        manager = GameObject::Create("CameraManager")->AddComponent<CameraManager>();
        manager->mainCamera = camera;
        manager->userCamera = follower;
    }
    void TearDown() override { EngineTest::TearDown(); }
    // Adding a half before the cast rounds to the nearest frame, so a product that falls just
    // under a whole number does not lose one: 0.35 s gives 21 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(CameraService, PublishesItself) {
    EXPECT_EQ(CameraManager::instance, manager);
}

// SetFOV(80, 1, true) from 60: 80 after 1 s, back to 60 over 0.5 s when nothing else is asked.
TEST_F(CameraService, FieldOfViewPingPongReturnsToWhereItStarted) {
    manager->SetFOV(80, 1, true);
    Seconds(0.5f);
    EXPECT_NEAR(camera->fieldOfView, 70, 0.5f);
    Seconds(0.5f);
    EXPECT_NEAR(camera->fieldOfView, 80, 0.1f);
    // The way back takes 0.5 s, so a quarter of a second is half of it: 80 - 20 / 2 = 70.
    Seconds(0.25f);
    EXPECT_NEAR(camera->fieldOfView, 70, 0.7f);
    // 0.3 s is a little more than the 0.25 s still to go, so the exact comparison sees the
    // finished value.
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
}

// The newest request wins: a change asked for while another animates starts from the field of view
// of that moment (and a ping-pong it replaces no longer returns).
TEST_F(CameraService, ALaterRequestReplacesTheRunningOne) {
    manager->SetFOV(80, 1, true);
    Seconds(0.5f);
    manager->SetFOV(100, 0.1f, false);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 100);
    // Long enough for the replaced ping-pong to have finished and returned, had it still been
    // running; it would have pulled the view away from 100.
    Seconds(2);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 100);
}

// A stopped clock holds the change back but does not drop it: after 60 frames at scale 0 the view
// is still 60, and the full 0.3 s is played once the clock runs again.
TEST_F(CameraService, FieldOfViewRunsOnGameTime) {
    Time::set_timeScale(0);
    manager->SetFOV(80, 0.3f, false);
    Seconds(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
    Time::set_timeScale(1);
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80);
}

// A speed-up that ends within 0.3 s of its start (a landing boost cut short by a ramp or a buoy)
// still brings the view back to 90.
TEST_F(CameraService, EarlyBoostEndStillReturnsTo90) {
    camera->fieldOfView = 90;
    manager->SetFOV(105, 0.3f, false);
    Seconds(0.2f);
    manager->SetFOV(90, 0.3f, false);
    Seconds(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 90);
}

// The roll is limited to the range from -1.5 to 1.5 on both sides, and values inside it, the limit
// included, pass unchanged.
TEST_F(CameraService, RollIsClampedEveryFrame) {
    struct {
        float rotateZ, roll;
    } cases[] = {{3, 1.5f}, {-3, -1.5f}, {1, 1}, {0, 0}, {1.5f, 1.5f}};
    for (const auto& c : cases) {
        manager->rotateZ = c.rotateZ;
        follower->eulerOffset.z = 40;  // anything else writing the roll is overwritten
        Frames(1);
        EXPECT_FLOAT_EQ(follower->eulerOffset.z, c.roll) << c.rotateZ;
    }
}

// The curve value scales both vectors, which are added to the starting offsets. Halfway through
// the 0.4 s the curve is at 1, giving y = 3 - 0.06 = 2.94 and x = 12 + 5 = 17; it ends at 0, so
// the starting offsets come back exactly.
TEST_F(CameraService, JoltReturnsToTheOffsetsItStartedFrom) {
    follower->positionOffset = Vector3(0, 3, -6);
    follower->eulerOffset = Vector3(12, 0, 0);
    AnimationCurve jolt{Keyframe(0, 0), Keyframe(0.5f, 1), Keyframe(1, 0)};
    manager->Damping(Vector3(0, -0.06f, 0), Vector3(5, 0, 0), jolt, 0.4f);
    Seconds(0.2f);
    EXPECT_NEAR(follower->positionOffset.y, 3 - 0.06f, 0.005f);
    EXPECT_NEAR(follower->eulerOffset.x, 17, 0.3f);
    Seconds(0.3f);
    EXPECT_EQ(follower->positionOffset, Vector3(0, 3, -6));
    EXPECT_EQ(follower->eulerOffset, Vector3(12, 0, 0));
}

// A curve that ends at 1 leaves the whole move in place, and the next jolt adds to it: y goes from
// 3 to 4, then x from 0 to 1, giving (1, 4, -6).
TEST_F(CameraService, CurveEndingAtOneLeavesTheOffsetsMoved) {
    follower->positionOffset = Vector3(0, 3, -6);
    manager->rotateZ = 1;
    manager->Damping(Vector3(0, 1, 0), Vector3(0, 0, 9), AnimationCurve::Linear(0, 0, 1, 1), 0.5f);
    Seconds(0.6f);
    manager->Damping(Vector3(1, 0, 0), Vector3(), AnimationCurve::Linear(0, 0, 1, 1), 0.5f);  // from there on
    Seconds(0.6f);
    EXPECT_EQ(follower->positionOffset, Vector3(1, 4, -6));
    EXPECT_FLOAT_EQ(follower->eulerOffset.z, 1);  // the roll wins over the tweened z
}

// Both references may be null while requests arrive and frames run. The fixture keeps its own
// pointers, so the untouched camera and follower can still be read afterwards.
TEST_F(CameraService, NothingToDriveDoesNothing) {
    manager->userCamera = nullptr;
    manager->mainCamera = nullptr;
    manager->SetFOV(80, 1, false);
    manager->Damping(Vector3(1, 1, 1), Vector3(1, 1, 1), AnimationCurve::Linear(0, 0, 1, 1), 0.2f);
    manager->rotateZ = 5;
    Frames(30);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
    EXPECT_EQ(follower->eulerOffset, Vector3());
}

}  // namespace
