// Transform shortcuts: rotation modes, punches, shakes and path tweens.
#include <cmath>
#include <vector>

#include "TweenFixture.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"

using namespace engine;
using tween_test::TweenTest;

namespace {

using Shortcuts = TweenTest;

// Runs the transform and vector shortcuts over whole frames and compares the result with poses
// worked out by hand. Rotations are compared by the angle between them, since a quaternion and its
// negative stand for the same rotation. Most end checks rely on the stepped frames adding up to
// the full duration, so a changed duration needs its frame count changed too.
float AngleTo(const Transform* t, Quaternion q) {
    return Quaternion::Angle(t->rotation(), q);
}

TEST_F(Shortcuts, RotateModes) {
    struct Case {
        RotateMode mode;
        Vector3 end;
        Quaternion atHalf, atEnd;
    };
    const Quaternion start = Quaternion::Euler(0, 90, 0);
    // The poses are those of a linear ease after 0.5 s and 1 s. An added turn stands to the left
    // of the start for the world's axis and to the right for the transform's own. The start is
    // turned by 90 about y so that the two give different results.
    const Case cases[] = {
        // Fast: the short way round, whatever the angles say.
        {RotateMode::Fast, Vector3(0, 0, 0), Quaternion::Euler(0, 45, 0), Quaternion::identity()},
        // Beyond 360: through the angles as given, 90 -> 720 on y.
        {RotateMode::FastBeyond360, Vector3(0, 720, 0), Quaternion::Euler(0, 405, 0), Quaternion::identity()},
        // Additions of 90 on x about the world's axis, and about the transform's own axis.
        {RotateMode::WorldAxisAdd, Vector3(90, 0, 0), Quaternion::Euler(45, 0, 0) * start,
         Quaternion::Euler(90, 0, 0) * start},
        {RotateMode::LocalAxisAdd, Vector3(90, 0, 0), start * Quaternion::Euler(45, 0, 0),
         start * Quaternion::Euler(90, 0, 0)},
    };
    // A new object for each mode, so no case starts from the pose the last one left.
    for (const Case& c : cases) {
        auto* go = GameObject::Create("r");
        Transform* t = go->transform();
        t->set_rotation(start);
        Tweens::Rotate(t, c.end, 1.0f, c.mode).SetEase(Ease::Linear);
        Seconds(0.5);
        EXPECT_LT(AngleTo(t, c.atHalf), 0.05f) << static_cast<int>(c.mode);
        Seconds(0.5);
        EXPECT_LT(AngleTo(t, c.atEnd), 0.05f) << static_cast<int>(c.mode);
        Object::DestroyImmediate(go);
    }
}

TEST_F(Shortcuts, RelativeTurnsAndLocalRotation) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    // The turned parent sets world and local rotation of the child apart, so a tween that wrote
    // the world rotation would miss the expected local one.
    parent->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    Tweens::RotateLocal(child->transform(), Vector3(0, 0, 180), 1.0f, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear);
    // Relative to a start of no rotation, half of 180 about z is 90.
    Seconds(0.5);
    EXPECT_LT(Quaternion::Angle(child->transform()->localRotation(), Quaternion::Euler(0, 0, 90)), 0.05f);
    Tweens::Scale(parent->transform(), 2.0f, 0.5f).SetEase(Ease::Linear);
    Seconds(0.5);
    EXPECT_EQ(parent->transform()->localScale(), Vector3(2, 2, 2));
}

TEST_F(Shortcuts, PunchSwingsTowardsThePunchAndEndsOnTheStart) {
    struct Case {
        int vibrato;
        float elasticity;
    };
    for (Case c : {Case{1, 1}, Case{3, 1}, Case{3, 0}, Case{10, 0.5f}}) {
        auto* go = GameObject::Create("p");
        Transform* t = go->transform();
        t->set_localScale(Vector3(1.2f, 1.2f, 1.2f));
        Tweens::PunchScale(t, Vector3(0.2f, 0.2f, 0.2f), 1.0f, c.vibrato, c.elasticity).SetEase(Ease::Linear);
        // Both begin outside the range the scale can reach here, so the first frame replaces them.
        float highest = 0, lowest = 10;
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            highest = std::max(highest, t->localScale().x);
            lowest = std::min(lowest, t->localScale().x);
        }
        // The start of 1.2 plus the punch of 0.2. Frames may step over the exact peak, hence the
        // wide tolerance.
        EXPECT_NEAR(highest, 1.4f, 0.01f) << c.vibrato;
        // Without elasticity the swing does not go behind the start. With it, the backswing is
        // looked for where there is more than one vibration.
        if (c.elasticity == 0) {
            EXPECT_GE(lowest, 1.2f - 1e-5f) << c.vibrato;
        } else if (c.vibrato > 1) {
            EXPECT_LT(lowest, 1.2f - 0.02f) << c.vibrato;
        }
        // The 60 frames cover the whole second, so this is the value the finished punch leaves.
        EXPECT_EQ(t->localScale(), Vector3(1.2f, 1.2f, 1.2f));
        Object::DestroyImmediate(go);
    }
}

TEST_F(Shortcuts, ShakeStaysWithinItsStrengthSkipsAZeroAxisEndsOnTheStartAndRepeatsUnderAPinnedSeed) {
    auto run = [this](std::vector<Vector3>& trace) {
        // Both runs must begin from the same engine state, or the random values of the second
        // would not match those of the first.
        testing_support::ResetEngine();
        Tweens::Reset();
        auto* go = GameObject::Create("cam");
        Transform* t = go->transform();
        t->set_localPosition(Vector3(1, 2, 3));
        Tweens::ShakePosition(t, 0.5f, Vector3(0.4f, 0.2f, 0.0f), 10, 90, true);
        // 30 frames are the full 0.5 s, so the last entry of the trace is the resting position.
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            trace.push_back(t->localPosition());
        }
    };
    std::vector<Vector3> first, second;
    run(first);
    run(second);
    ASSERT_EQ(first.size(), 30u);
    // Guards against a shake that does nothing, which would pass all the bounds below. The squared
    // 0.01 means an offset of more than 0.1.
    bool moved = false;
    for (size_t i = 0; i < first.size(); ++i) {
        Vector3 off = first[i] - Vector3(1, 2, 3);
        EXPECT_LE(std::fabs(off.x), 0.4f + 1e-5f);
        EXPECT_LE(std::fabs(off.y), 0.2f + 1e-5f);
        EXPECT_FLOAT_EQ(off.z, 0.0f);
        moved = moved || off.sqrMagnitude() > 0.01f;
        EXPECT_EQ(first[i], second[i]) << i;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(first.back(), Vector3(1, 2, 3));
}

TEST_F(Shortcuts, GenericShakeOfAVectorField) {
    Vector3 shakeVector;
    Tween shake = Tweens::Shake(
        nullptr, [&] { return shakeVector; }, [&](Vector3 v) { shakeVector = v; }, 0.5f, Vector3(1, 1, 0), 10,
        90, true);
    Seconds(0.25);
    EXPECT_GT(shakeVector.sqrMagnitude(), 0.0f);
    shake.Kill();
    // A kill leaves the value where it was, so it is cleared by hand. A tween still alive would
    // write over the zero in the next frames.
    shakeVector = Vector3::zero();
    Seconds(0.25);
    EXPECT_EQ(shakeVector, Vector3::zero());
}

TEST_F(Shortcuts, CatmullRomPathPassesThroughItsPointsAtAnEvenSpeed) {
    auto* go = GameObject::Create("cursor");
    Transform* t = go->transform();
    t->set_position(Vector3(0, 0, 0));
    // A straight line through the points: the spline stays on it and the speed is even.
    Tweens::Path(t, {Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(4, 0, 0)}, 2.0f, PathType::CatmullRom,
                 PathOrientation::None, 20)
        .SetEase(Ease::Linear)
        .SetSpeedBased();
    // The path is 4 units long and 2 is its speed, so it takes 2 s and stands at 1 after 0.5 s.
    // Equal time for each of the three legs would give 0.75.
    Seconds(0.5);
    EXPECT_NEAR(t->position().x, 1.0f, 0.02f);
    Seconds(1.5);
    EXPECT_EQ(t->position(), Vector3(4, 0, 0));

    // A bend: every waypoint is on the way.
    auto* bend = GameObject::Create("bend");
    std::vector<Vector3> points = {Vector3(1, 1, 0), Vector3(2, 0, 0), Vector3(3, 1, 0)};
    // Starts far away so that the first frame sets a real distance.
    std::vector<float> closest(points.size(), 1e9f);
    Tweens::Path(bend->transform(), points, 1.0f, PathType::CatmullRom, PathOrientation::None, 10)
        .SetEase(Ease::Linear)
        .OnUpdate([&] {
            for (size_t i = 0; i < points.size(); ++i)
                closest[i] =
                    std::min(closest[i], Vector3::Distance(bend->transform()->position(), points[i]));
        });
    // Three legs of at least 1.41 units in 60 frames make steps of about 0.07, so the nearest
    // frame can miss a waypoint by about 0.035.
    Seconds(1);
    for (float d : closest)
        EXPECT_LT(d, 0.05f);
}

TEST_F(Shortcuts, SideScrollerPathTurnsAboutZToFollowTheDirection) {
    auto* go = GameObject::Create("flyer");
    Transform* t = go->transform();
    Tweens::PathLocal(t, {Vector3(0, 1, 0), Vector3(0, 2, 0)}, 1.0f, PathType::Linear,
                      PathOrientation::SideScroller2D)
        .SetEase(Ease::Linear)
        .SetRelative()
        .SetLoops(2, LoopType::Incremental);
    // Set after the tween was made but before its first frame, which is when the start is read:
    // the relative path therefore runs from x = 5.
    t->set_localPosition(Vector3(5, 0, 0));
    Seconds(0.25);
    EXPECT_EQ(t->localPosition(), Vector3(5, 0.5f, 0));
    EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 0, 90)), 0.05f);
    // Each loop adds 2 on y, and the second goes on from where the first ended: 4 in all.
    Seconds(1.75);
    EXPECT_EQ(t->localPosition(), Vector3(5, 4, 0));
}

}  // namespace
