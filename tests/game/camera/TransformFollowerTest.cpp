/*
 * Checks how a TransformFollower places its object: by following frame after frame, by jumping at
 * once, and by tweened moves. The fixture supplies a target, and each test makes followers with
 * the modes it needs. Expected positions are worked out by hand or by repeating the shared
 * smoothing functions with the same time step. Tests of a tweened move mostly disable the
 * follower, so that its own following does not write the transform as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/camera/TransformFollower.hpp"
#include "game/core/Utilities.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using HC::Core::TransformFollower;
using HC::Core::Utilities;
using PM = TransformFollower::PositionMode;
using RM = TransformFollower::RotationMode;
using TF = TransformFollower;

namespace {

// The step used for the reference smoothing. It has to equal the time that one call of Frames(1)
// advances, or the expected positions drift from the real ones.
constexpr float kDt = 1.0f / 60.0f;

// Angles compared on the circle.
void ExpectAngles(Vector3 actual, Vector3 expected, float tolerance = 0.05f) {
    // DeltaAngle takes the short way round, so 359.99 and 0 differ by 0.01; a plain subtraction
    // would report almost 360.
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(Mathf::DeltaAngle(actual[a], expected[a]), 0.0f, tolerance) << "axis " << a;
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Moves its object along a path every frame (before the follower's late step).
class Mover : public Behaviour {
public:
    // Must be set before the first Update, because calling an empty std::function throws.
    // MoveTarget sets it in the same statement that adds the component.
    std::function<Vector3(float)> path;
    void Update() override { transform()->set_position(path(Time::time())); }
};

class Follower : public testing_support::EngineTest {
protected:
    GameObject* targetObject = nullptr;
    Transform* target = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        targetObject = GameObject::Create("Target");
        target = targetObject->transform();
    }
    void TearDown() override { EngineTest::TearDown(); }
    // A target passed here is jumped to at creation, whereas a plain SetTarget later leaves the
    // object where it is. Tests that measure the way towards the target therefore leave this null.
    TransformFollower* Make(PM pm, RM rm, Transform* initialTarget = nullptr) {
        auto* go = GameObject::Create("Follower");
        return go->AddComponent<TransformFollower>(pm, rm, initialTarget);
    }
    void MoveTarget(std::function<Vector3(float)> path) {
        targetObject->AddComponent<Mover>()->path = std::move(path);
    }
};

TEST_F(Follower, LocalModeWithoutSmoothingSitsOnTheTransformedOffset) {
    target->set_rotation(Quaternion::Euler(0, 90, 0));
    target->set_localScale(Vector3(2, 2, 2));
    MoveTarget([](float t) { return Vector3(t * 10, 0, t * 20); });
    TransformFollower* f = Make(PM::localMode, RM::None);
    // Without smoothing the goal is reached within the frame. The target moves in Update and the
    // follower in its later step, so the two agree on each frame even while the target is moving.
    f->positionSmoothDamp = 0;
    f->SetTarget(target);
    f->positionOffset = Vector3(0, 1, -3);
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        ExpectNear(f->transform()->position(), target->TransformPoint(Vector3(0, 1, -3)));
    }
    // (0, 1, -3) turned by 90 degrees about y and doubled: (-6, 2, 0) from the target.
    ExpectNear(f->transform()->position() - target->position(), Vector3(-6, 2, 0));
}

TEST_F(Follower, WorldModeSmoothsWithTheSharedSmoothDamp) {
    target->set_position(Vector3(10, 0, 0));
    TransformFollower* f = Make(PM::worldMode, RM::None);
    f->SetTarget(target);
    f->positionOffset = Vector3(0, 2, 0);
    f->positionSmoothDamp = 0.3f;
    // Repeats the follower's own calculation from its start at the origin. The velocity is carried
    // from one step to the next; resetting it inside the loop would give a slower approach than
    // the real one.
    Vector3 expected, vel;
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        expected = Utilities::SmoothDamp(expected, Vector3(10, 2, 0), vel, 0.3f, kDt);
        ExpectNear(f->transform()->position(), expected);
    }
}

// A locked axis keeps the object's value and a free one takes the target's. With X and Z locked,
// going from (1, 2, 3) to (4, 5, 6) changes only y, giving (1, 5, 3).
TEST_F(Follower, LockedAxesKeepTheirValue) {
    struct {
        TF::AxisLock lock;
        Vector3 expected;
    } cases[] = {
        {TF::X | TF::Z, Vector3(1, 5, 3)},
        {TF::Y, Vector3(4, 2, 6)},
        {TF::None, Vector3(4, 5, 6)},
    };
    for (const auto& c : cases) {
        TransformFollower* f = Make(PM::worldMode, RM::None);
        f->transform()->set_position(Vector3(1, 2, 3));
        f->positionSmoothDamp = 0;
        f->positionLock = c.lock;
        target->set_position(Vector3(4, 5, 6));
        f->SetTarget(target);
        Frames(1);
        ExpectNear(f->transform()->position(), c.expected);
        // Removed at once, so the follower of this case is gone before the next one starts.
        Object::DestroyImmediate(f->gameObject());
    }
}

TEST_F(Follower, InheritWithoutTargetSnapsUnlockedAxesToZero) {
    target->set_eulerAngles(Vector3(20, 40, 10));
    TransformFollower* f = Make(PM::None, RM::inheritMode, target);
    f->rotationSmoothDamp = 0.05f;
    // 60 frames are 1 s, twenty times the smoothing time, so the rotation has settled on the
    // target's.
    Frames(60);
    ExpectAngles(f->transform()->eulerAngles(), Vector3(20, 40, 10));
    f->rotationLock = TF::Y;
    // With its target gone the follower takes zero as the goal and reaches it in a single frame,
    // despite the smoothing. Only y, locked just before, keeps its 40 degrees.
    Object::DestroyImmediate(targetObject);
    Frames(1);
    ExpectAngles(f->transform()->eulerAngles(), Vector3(0, 40, 0));
}

TEST_F(Follower, InheritAddsTheEulerOffsetAndSmoothsPerAxis) {
    target->set_eulerAngles(Vector3(0, 350, 0));
    TransformFollower* f = Make(PM::None, RM::inheritMode, target);
    f->transform()->set_eulerAngles(Vector3(0, 10, 0));
    f->eulerOffset = Vector3(0, 0, 5);
    f->rotationSmoothDamp = 0.1f;
    Frames(1);
    // 10 -> 350 the short way, down through 0.
    float ref = 0;
    // The expected first step starts with no angular velocity, like the follower, and goes down
    // from 10 through 0 rather than up through 180.
    float y = Utilities::SmoothDampAngle(10, 350, ref, 0.1f, kDt);
    EXPECT_NEAR(Mathf::DeltaAngle(f->transform()->eulerAngles().y, y), 0.0f, 0.01f);
    // After twenty smoothing times each axis rests on its goal: y on the target's 350, and z on
    // the 5 that comes from eulerOffset alone.
    Frames(120);
    ExpectAngles(f->transform()->eulerAngles(), Vector3(0, 350, 5));
}

// The position mode is None, so the follower stays at the origin and the direction to (10, 0, 10)
// is fixed, about (0.707, 0, 0.707).
TEST_F(Follower, LookAtFacesTheTarget) {
    target->set_position(Vector3(10, 0, 10));
    TransformFollower* f = Make(PM::None, RM::lookAtMode, target);
    f->rotationSmoothDamp = 0.05f;
    Frames(120);
    Vector3 toTarget = (target->position() - f->transform()->position()).normalized();
    ExpectNear(f->transform()->forward(), toTarget, 1e-3f);
}

TEST_F(Follower, ManualPositionWithoutSmoothingIgnoresTheShake) {
    TransformFollower* f = Make(PM::manualMode, RM::None);
    f->positionSmoothDamp = 0;
    f->targetPosition = Vector3(3, 4, 5);
    f->Shake(2);
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        // Exact equality is intended: the position must be targetPosition itself, with no trace of
        // the shake.
        EXPECT_EQ(f->transform()->position(), Vector3(3, 4, 5));
    }
}

// Target and offset are both at the origin, so whatever position appears is the shake itself.
TEST_F(Follower, ShakeMovesTheFollowedPositionOnXAndYOnlyAndFadesOut) {
    TransformFollower* f = Make(PM::worldMode, RM::None, target);
    f->positionSmoothDamp = 0;
    f->Shake(1);
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        Vector3 p = f->transform()->position();
        moved = moved || p.x != 0 || p.y != 0;
        EXPECT_EQ(p.z, 0.0f);
    }
    EXPECT_TRUE(moved);
    Frames(30);  // past 0.5 s
    EXPECT_EQ(f->transform()->position(), Vector3::zero());
}

// ForceUpdate goes straight to the goal of the mode and leaves out the pending shake. World and
// local mode give (1, 1, 1) + (0, 2, 0) = (1, 3, 1), equal here because the target is neither
// turned nor scaled. Manual mode takes targetPosition without the offset. With no target, or in
// mode None, the object stays at (9, 9, 9).
TEST_F(Follower, ForceUpdateJumpsByMode) {
    target->set_position(Vector3(1, 1, 1));
    struct {
        PM mode;
        bool withTarget;
        Vector3 expected;
    } cases[] = {
        {PM::worldMode, true, Vector3(1, 3, 1)},   {PM::localMode, true, Vector3(1, 3, 1)},
        {PM::worldMode, false, Vector3(9, 9, 9)},  {PM::localMode, false, Vector3(9, 9, 9)},
        {PM::manualMode, false, Vector3(7, 0, 0)}, {PM::None, true, Vector3(9, 9, 9)},
    };
    for (const auto& c : cases) {
        TransformFollower* f = Make(c.mode, RM::None, nullptr);
        f->transform()->set_position(Vector3(9, 9, 9));
        f->positionOffset = Vector3(0, 2, 0);
        f->targetPosition = Vector3(7, 0, 0);
        f->Shake(3);
        if (c.withTarget) f->SetTarget(target);
        f->ForceUpdate();
        EXPECT_EQ(f->transform()->position(), c.expected) << static_cast<int>(c.mode);
        Object::DestroyImmediate(f->gameObject());
    }
}

// No frame is run before the check: the jump is already done when AddComponent returns.
TEST_F(Follower, TargetGivenAtCreationIsJumpedTo) {
    target->set_position(Vector3(0, 0, 50));
    TransformFollower* f = Make(PM::worldMode, RM::None, target);
    EXPECT_EQ(f->transform()->position(), Vector3(0, 0, 50));
    EXPECT_EQ(f->CurrentTarget(), target);
}

TEST_F(Follower, NoneModesWriteNothing) {
    TransformFollower* f = Make(PM::None, RM::None, target);
    f->transform()->SetPositionAndRotation(Vector3(1, 2, 3), Quaternion::Euler(10, 20, 30));
    // Read after the test has placed the object itself, so that write is not counted and a later
    // one would show.
    const uint32_t version = f->transform()->version();
    target->set_position(Vector3(50, 0, 0));
    Frames(5);
    EXPECT_EQ(f->transform()->version(), version);
}

// Disabled, so only the animation moves it: it leaves from where it was and, on its last step,
// sits on the goal of that moment although the target kept moving.
TEST_F(Follower, SmoothTargetChangeTravelsOverAThirdOfASecond) {
    MoveTarget([](float t) { return Vector3(0, 0, 10 + 30 * t); });
    TransformFollower* f = Make(PM::worldMode, RM::inheritMode);
    f->positionOffset = Vector3(0, 1, -2);
    f->set_enabled(false);
    f->SetTarget(target, TF::InitialUpdateType::UpdateSmoothly);
    Frames(1);
    float z1 = f->transform()->position().z;
    EXPECT_GT(z1, 0.0f);
    // The goal is already beyond 8 on this frame, at 10 - 2 plus what the target has travelled, so
    // a jump instead of a gradual start would fail here.
    EXPECT_LT(z1, 8.0f);
    Frames(17);  // 0.3 s in all: the last step of the animation
    ExpectNear(f->transform()->position(), target->position() + Vector3(0, 1, -2), 1e-3f);
    Vector3 last = f->transform()->position();
    Frames(5);  // animation over, follower disabled: it stays
    ExpectNear(f->transform()->position(), last);
}

TEST_F(Follower, ContinuousAnimationCalledTwiceStopsTheFirstSilently) {
    target->set_position(Vector3(0, 0, 10));
    TransformFollower* f = Make(PM::worldMode, RM::None);
    f->set_enabled(false);
    f->SetTarget(target);
    std::vector<std::string> done;
    // Starting a second animation drops the first without calling its callback, so only "second"
    // may end up in the list.
    f->ContiniousAnimate(
        1, Ease::Linear, TF::AnimateType::Position, [&] { done.push_back("first"); }, false, TF::None,
        TF::None);
    // 31 of 60 linear steps bring z to about 5.17, within 0.3 of the midpoint.
    Frames(31);
    Vector3 midway = f->transform()->position();
    EXPECT_NEAR(midway.z, 5.0f, 0.3f);
    f->ContiniousAnimate(
        1, Ease::Linear, TF::AnimateType::Position, [&] { done.push_back("second"); }, false, TF::None,
        TF::None);
    Frames(1);
    // One step covers a sixtieth of the remaining 4.8 or so, about 0.08, which stays under the
    // tolerance; a restart from the origin would not.
    EXPECT_NEAR(f->transform()->position().z, midway.z, 0.1f);  // starts from where the first stopped
    Frames(70);
    EXPECT_EQ(done, (std::vector<std::string>{"second"}));
    ExpectNear(f->transform()->position(), Vector3(0, 0, 10));
}

TEST_F(Follower, ContinuousAnimationHonoursTheCallsLocksAndClock) {
    target->set_position(Vector3(4, 4, 4));
    TransformFollower* f = Make(PM::worldMode, RM::None);
    f->set_enabled(false);
    f->SetTarget(target);
    f->positionLock = TF::X;  // the follower's own locks play no part here
    Time::set_timeScale(0);
    // The flag set to true runs the animation on unscaled time, so it finishes within the 40
    // frames although the time scale is 0. The lock passed in this call holds y at 0, while x
    // reaches 4 in spite of positionLock.
    f->ContiniousAnimate(0.5f, Ease::InOutSine, TF::AnimateType::Position, nullptr, true, TF::Y, TF::None);
    Frames(40);
    ExpectNear(f->transform()->position(), Vector3(4, 0, 4));
    Time::set_timeScale(1);
}

TEST_F(Follower, ContinuousAnimationOfRotationLandsOnTheGoal) {
    target->set_eulerAngles(Vector3(0, 90, 0));
    TransformFollower* f = Make(PM::None, RM::inheritMode);
    f->set_enabled(false);
    f->SetTarget(target);
    f->eulerOffset = Vector3(10, 0, 0);
    int completed = 0;
    // Ease::OutBack overshoots its goal before settling, so the rotation is compared only after
    // the 0.5 s are over. Only the rotation is animated, which leaves the position at zero.
    f->ContiniousAnimate(
        0.5f, Ease::OutBack, TF::AnimateType::Rotation, [&] { ++completed; }, false, TF::None, TF::None);
    Frames(40);
    EXPECT_EQ(completed, 1);
    ExpectAngles(f->transform()->eulerAngles(), Vector3(10, 90, 0));
    EXPECT_EQ(f->transform()->position(), Vector3::zero());
}

// Each animation type must change only its own part. The other stays at zero, where the follower
// was created, because the disabled follower does not move it.
TEST_F(Follower, ForceUpdateAnimatedGoesToTheGoalOfTheCall) {
    struct {
        TF::AnimateType type;
        bool moves, turns;
    } cases[] = {{TF::AnimateType::Position, true, false},
                 {TF::AnimateType::Rotation, false, true},
                 {TF::AnimateType::PositionAndRotation, true, true}};
    for (const auto& c : cases) {
        // Clears the tweens of the previous case, so nothing left over can act on this one.
        Tweens::Reset();
        target->set_position(Vector3(0, 0, 10));
        target->set_eulerAngles(Vector3(0, 45, 0));
        TransformFollower* f = Make(PM::worldMode, RM::inheritMode);
        f->set_enabled(false);
        f->SetTarget(target);
        int completed = 0;
        f->ForceUpdateAnimated(
            0.5f, Ease::Linear, c.type, [&] { ++completed; }, TF::None, TF::None);
        target->set_position(Vector3(0, 0, 100));  // the goal was fixed at the call
        Frames(40);
        EXPECT_EQ(completed, 1) << static_cast<int>(c.type);
        ExpectNear(f->transform()->position(), c.moves ? Vector3(0, 0, 10) : Vector3::zero());
        ExpectAngles(f->transform()->eulerAngles(), c.turns ? Vector3(0, 45, 0) : Vector3::zero());
        Object::DestroyImmediate(f->gameObject());
    }
}

TEST_F(Follower, ModeChangeResetsTheSmoothingOfItsKind) {
    target->set_position(Vector3(10, 0, 0));
    TransformFollower* f = Make(PM::worldMode, RM::None, nullptr);
    f->SetTarget(target);
    f->positionSmoothDamp = 0.3f;
    Frames(5);
    Vector3 p = f->transform()->position();
    // Setting the mode it already has still clears the smoothing velocity built up over the five
    // frames. The next step is thus the one computed from p with a zero velocity; a retained
    // velocity would carry it further.
    f->ChangePositionMode(PM::worldMode);
    Frames(1);
    Vector3 vel;  // restarted from rest
    ExpectNear(f->transform()->position(), Utilities::SmoothDamp(p, Vector3(10, 0, 0), vel, 0.3f, kDt));
    EXPECT_EQ(f->CurrentPositionMode(), PM::worldMode);
    f->ChangeRotationMode(RM::lookAtMode);
    EXPECT_EQ(f->CurrentRotationMode(), RM::lookAtMode);
    // ChangeOffset writes only the z part checked here; it takes a distance, not a vector.
    f->ChangeOffset(-4);
    EXPECT_EQ(f->positionOffset.z, -4.0f);
}

TEST_F(Follower, AnimationStopsQuietlyWhenTheFollowerGoes) {
    TransformFollower* f = Make(PM::worldMode, RM::inheritMode, target);
    int completed = 0;
    f->ContiniousAnimate(
        0.5f, Ease::Linear, TF::AnimateType::PositionAndRotation, [&] { ++completed; }, false, TF::None,
        TF::None);
    Frames(2);
    // The object goes two frames into a 0.5 s animation. The 60 frames that follow run well past
    // its planned end, so a callback that had survived would have been counted.
    Object::Destroy(f->gameObject());
    Frames(60);
    EXPECT_EQ(completed, 0);
}

}  // namespace
