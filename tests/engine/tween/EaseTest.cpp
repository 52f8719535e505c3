// The easing functions, the default ease and an animation curve as ease.
#include "TweenFixture.hpp"
#include "engine/anim/AnimationCurve.hpp"

using namespace engine;
using tween_test::TweenTest;

namespace {

// Checks the ease functions in two ways: as plain functions of time, against a table of samples,
// and through running tweens whose variable is read back after whole frames. The tween tests drive
// local floats through getter and setter lambdas that capture by reference, so those floats must
// live until the last frame is stepped.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Values at sample points, from the closed forms of each family.
const EaseCase kCases[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::OutSine, 0.5f, 0.70710678f},
    {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.75f, 0.96875f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InCirc, 0.5f, 0.13397460f},
    {Ease::OutCirc, 0.5f, 0.86602540f},
    {Ease::InOutCirc, 0.25f, 0.0669873f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::OutElastic, 0.15f, 1.3535534f},
    {Ease::InElastic, 0.85f, -0.3535534f},
    {Ease::InOutElastic, 0.5f, 0.5f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
};

TEST(Easing, EveryEaseStartsAtZeroEndsAtOneAndHitsItsSamplePoint) {
    // The walk relies on the enumerators being contiguous from Linear up to Count, so an ease
    // added between them is covered here without a new line.
    for (int i = static_cast<int>(Ease::Linear); i < static_cast<int>(Ease::Count); ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_NEAR(Easing::Evaluate(e, 0.0f), 0.0f, 1e-6f) << Easing::Name(e);
        EXPECT_NEAR(Easing::Evaluate(e, 1.0f), 1.0f, 1e-6f) << Easing::Name(e);
        // Name and Parse must stay inverse to each other: a new ease needs its entry in both.
        Ease parsed;
        EXPECT_TRUE(Easing::Parse(Easing::Name(e), parsed));
        EXPECT_EQ(parsed, e);
    }
    for (const EaseCase& c : kCases)
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f)
            << Easing::Name(c.ease) << " at " << c.t;
    // Back's overshoot and Elastic's period are parameters.
    EXPECT_NEAR(Easing::Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
    EXPECT_NE(Easing::Evaluate(Ease::OutElastic, 0.3f, 1.0f, 0.6f), Easing::Evaluate(Ease::OutElastic, 0.3f));
}

using EaseTween = TweenTest;

TEST_F(EaseTween, TweensWithoutAnEaseUseTheDefaultWhichIsOutQuadAndSettable) {
    float a = 0, b = 0;
    Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 1.0f);
    // Changed after the first tween was made, so that one keeps OutQuad: 1 - 0.5 * 0.5 = 0.75 at
    // half time, against 0.5 for the linear one.
    Tweens::defaultEase = Ease::Linear;
    Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 1.0f);
    Seconds(0.5);
    EXPECT_NEAR(a, 0.75f, 1e-4f);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
}

TEST_F(EaseTween, ACurveEasesByItsValueUnclamped) {
    // A jolt: up to 2 in the middle and back to 0, so the value returns where it started.
    AnimationCurve jolt{Keyframe(0, 0), Keyframe(0.5f, 2), Keyframe(1, 0)};
    float v = 10;
    // The curve's value scales the change of 1: 10 + 2 * 1 = 12 at half time, and 10 + 0 * 1 = 10
    // at the end, not the end value 11.
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 11.0f, 1.0f).SetEase(jolt);
    Seconds(0.5);
    EXPECT_NEAR(v, 12.0f, 1e-4f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(v, 10.0f);

    // Curves over another key range are stretched to the tween's duration.
    AnimationCurve slow = AnimationCurve::Linear(0, 0, 4, 1);
    float w = 0;
    // A quarter of the 1 s tween reads the curve at key time 1 of 4, which gives 0.25. Without
    // stretching it would be 0.0625.
    Tweens::To([&] { return w; }, [&](float x) { w = x; }, 1.0f, 1.0f).SetEase(slow);
    Seconds(0.25);
    EXPECT_NEAR(w, 0.25f, 1e-4f);
}

}  // namespace
