/*
 * Checks the smoothing, text, timestamp and list helpers against worked tables, against properties
 * that must hold over many steps, and against scalar calls for the vector forms. The smoothing
 * functions take the velocity by reference and update it, so that variable is state a caller must
 * carry from step to step. Clock and random results are made repeatable by replacing the time
 * source and by seeding the shared generator before shuffling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "game/core/Extensions.hpp"
#include "game/core/Utilities.hpp"

using engine::Vector2;
using engine::Vector3;
using HC::Core::Extensions;
using HC::Core::Utilities;

namespace {

// Expected values worked out by hand from the spring step (k = 1 / (1 + x + 0.48x^2 + 0.235x^3)).
struct DampCase {
    const char* what;
    float current, target, velocity, smoothTime, dt;
    // For "from rest", x = 2 * dt / smoothTime = 0.1111 and k = 0.89497. The output is 10 - (10 +
    // 1.1111) * k = 0.0559, and the velocity is 6.6667 * 1.1111 * k = 6.629.
    float output, velocityAfter;
};

class SmoothDampFormula : public testing::TestWithParam<DampCase> {};

TEST_P(SmoothDampFormula, MatchesTheSpringStep) {
    const DampCase& c = GetParam();
    // A local copy, because the call overwrites the velocity and the parameter is const.
    float v = c.velocity;
    float out = Utilities::SmoothDamp(c.current, c.target, v, c.smoothTime, c.dt);
    EXPECT_NEAR(out, c.output, 1e-4f) << c.what;
    EXPECT_NEAR(v, c.velocityAfter, 1e-3f) << c.what;
}

// Names the cases by index, since test names may not contain the spaces and commas found in the
// descriptions; those are printed on failure instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmoothDampFormula,
    testing::Values(DampCase{"from rest", 0, 10, 0, 0.3f, 1.0f / 60, 0.0559201f, 6.6293866f},
                    DampCase{"already moving", 0, 10, 5, 0.3f, 1.0f / 60, 0.1305007f, 10.6070186f},
                    DampCase{"downwards, physics step", 5, -3, 0, 0.5f, 0.02f, 4.9764229f, -2.3633846f},
                    // Smoothing time 0 counts as 0.0001 s: the target is reached in one step.
                    DampCase{"no smoothing", 0, 10, 0, 0, 1.0f / 60, 9.9996182f, 7.6126344f},
                    DampCase{"negative smoothing", 0, 10, 0, -1, 1.0f / 60, 9.9996182f, 7.6126344f},
                    // Would pass the goal: stops on it with no velocity left.
                    DampCase{"overshoot", 0, 1, 100, 0.3f, 1.0f / 60, 1, 0},
                    DampCase{"overshoot downwards", 0, -1, -100, 0.3f, 1.0f / 60, -1, 0}),
    [](const testing::TestParamInfo<DampCase>& info) { return "Case" + std::to_string(info.index); });

TEST(SmoothDamp, ApproachesWithoutOvershootAndSettles) {
    float x = 0, v = 0;
    float previous = x;
    // 300 steps of 1/60 s are 5 seconds, or 25 smoothing times, ample for the value to settle.
    for (int i = 0; i < 300; ++i) {
        x = Utilities::SmoothDamp(x, 4, v, 0.2f, 1.0f / 60);
        ASSERT_GE(x, previous);
        ASSERT_LE(x, 4.0f);
        previous = x;
    }
    EXPECT_NEAR(x, 4.0f, 1e-3f);
}

// A paused game steps with dt 0; a value already on its goal must not pick up a NaN velocity there.
TEST(SmoothDamp, ZeroStepOnTheGoalKeepsAFiniteState) {
    float v = 0;
    float out = Utilities::SmoothDamp(3, 3, v, 0.1f, 0.0f);
    EXPECT_EQ(out, 3.0f);
    EXPECT_TRUE(std::isfinite(v));
    // Feeds the same velocity into a normal step, where a NaN left by the zero step would spread
    // into the position.
    out = Utilities::SmoothDamp(out, 5, v, 0.1f, 1.0f / 60);
    EXPECT_TRUE(std::isfinite(out));
    EXPECT_GT(out, 3.0f);

    Vector3 vv;
    Vector3 p = Utilities::SmoothDamp(Vector3(1, 2, 3), Vector3(1, 2, 3), vv, 0.1f, 0.0f);
    EXPECT_TRUE(std::isfinite(vv.x) && std::isfinite(vv.y) && std::isfinite(vv.z));
    EXPECT_EQ(p, Vector3(1, 2, 3));
}

// The axes start with different velocities and distances, so mixing them up would show. The match
// with the scalar holds because no axis overshoots here; the overshoot rule is where the two forms
// differ.
TEST(SmoothDamp, VectorStepsEachComponentLikeTheScalar) {
    Vector3 v(0, 5, 0);
    Vector3 out = Utilities::SmoothDamp(Vector3(0, 0, 5), Vector3(10, 10, -3), v, 0.3f, 1.0f / 60);
    float vx = 0, vy = 5, vz = 0;
    EXPECT_FLOAT_EQ(out.x, Utilities::SmoothDamp(0, 10, vx, 0.3f, 1.0f / 60));
    EXPECT_FLOAT_EQ(out.y, Utilities::SmoothDamp(0, 10, vy, 0.3f, 1.0f / 60));
    EXPECT_FLOAT_EQ(out.z, Utilities::SmoothDamp(5, -3, vz, 0.3f, 1.0f / 60));
    EXPECT_FLOAT_EQ(v.x, vx);
    EXPECT_FLOAT_EQ(v.y, vy);
    EXPECT_FLOAT_EQ(v.z, vz);
}

// The vector form tests the overshoot on the whole step (dot product), not per component: x alone
// passing its goal while the step as a whole has not does not snap.
TEST(SmoothDamp, VectorOvershootIsJudgedOnTheWholeStep) {
    Vector3 v(100, 0, 0);
    Vector3 out = Utilities::SmoothDamp(Vector3(0, 0, 0), Vector3(1, 0, 0), v, 0.3f, 1.0f / 60);
    // At a velocity of 100 the damped step would land near 1.5, past the goal at 1, so it stops on
    // the goal and the velocity is cleared.
    EXPECT_EQ(out, Vector3(1, 0, 0));
    EXPECT_EQ(v, Vector3::zero());

    // x again lands near 1.5, far past 0.01, but y covers just 0.056 of its 10. The dot product of
    // the way to the goal and the remainder is about 0.01 * 1.48 - 10 * 9.94, clearly negative, so
    // nothing snaps.
    v = Vector3(100, 0, 0);
    out = Utilities::SmoothDamp(Vector3(0, 0, 0), Vector3(0.01f, 10, 0), v, 0.3f, 1.0f / 60);
    EXPECT_GT(out.x, 0.01f);  // x went past its goal, y is far from its own: no snap
    EXPECT_LT(out.y, 10.0f);
    EXPECT_NE(v, Vector3::zero());
}

TEST(SmoothDampAngle, TakesTheShorterArcAndDoesNotWrap) {
    float v = 0;
    float a = Utilities::SmoothDampAngle(350, 10, v, 0.1f, 1.0f / 60);
    EXPECT_NEAR(a, 350.889184f, 1e-3f);  // towards 370, not down towards 10
    // The unwrapped result is fed back in: from 365, say, the shorter way to 10 is still 5 degrees
    // up, so it settles at 370 and not at 10.
    for (int i = 0; i < 120; ++i)
        a = Utilities::SmoothDampAngle(a, 10, v, 0.1f, 1.0f / 60);
    EXPECT_NEAR(a, 370.0f, 1e-2f);

    v = 0;
    // The mirrored case: the shorter way from 10 to 350 is 20 degrees down, towards -10, hence the
    // negative velocity.
    float b = Utilities::SmoothDampAngle(10, 350, v, 0.1f, 1.0f / 60);
    EXPECT_LT(b, 10.0f);
    EXPECT_LT(v, 0.0f);
}

TEST(SmoothDampAngle, EulerVersionUsesOneVelocityPerAxis) {
    Vector3 ref;
    Vector3 out =
        Utilities::SmoothDampEulerAngle(Vector3(350, 0, 90), Vector3(10, 0, 80), ref, 0.1f, 1.0f / 60);
    float rx = 0, rz = 0;
    EXPECT_FLOAT_EQ(out.x, Utilities::SmoothDampAngle(350, 10, rx, 0.1f, 1.0f / 60));
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    EXPECT_FLOAT_EQ(out.z, Utilities::SmoothDampAngle(90, 80, rz, 0.1f, 1.0f / 60));
    EXPECT_FLOAT_EQ(ref.x, rx);
    EXPECT_FLOAT_EQ(ref.y, 0.0f);
    EXPECT_FLOAT_EQ(ref.z, rz);
}

// The whole number is compared, not its last digit, so 21, 22 and 23 get "TH" just as 11, 12 and
// 13 do.
TEST(ReturnIntegerSuffix, OnlyOneTwoThreeHaveTheirOwn) {
    struct {
        int n;
        const char* suffix;
    } cases[] = {{1, "ST"},  {2, "ND"},  {3, "RD"},  {4, "TH"},  {11, "TH"}, {12, "TH"},
                 {13, "TH"}, {21, "TH"}, {22, "TH"}, {23, "TH"}, {0, "TH"},  {-1, "TH"}};
    for (const auto& c : cases)
        EXPECT_EQ(Utilities::ReturnIntegerSuffix(c.n), c.suffix) << c.n;
}

class Timestamps : public testing::Test {
protected:
    void SetUp() override {
        Utilities::SetTimestampSource([] { return 1000.5; });
    }
    // The source is static; an empty function puts the real clock back for tests outside this
    // fixture.
    void TearDown() override { Utilities::SetTimestampSource({}); }
};

// With the clock fixed at 1000.5, "400.25" gives 600.25 whether written with a point or a comma,
// and surrounding spaces are ignored. Unusable text gives -1, but an absent value counts as moment
// 0 and gives the full 1000.5.
TEST_F(Timestamps, SecondsPassedReadsEitherSeparator) {
    struct {
        std::optional<std::string> text;
        float expected;
    } cases[] = {
        {"400.25", 600.25f},
        {"400,25", 600.25f},
        {"1000.5", 0.0f},
        {" 400 ", 600.5f},
        {"", -1.0f},
        {"abc", -1.0f},
        {"1.2.3", -1.0f},
        {std::nullopt, 1000.5f},
        // Stored text that parses as no moment: not a number, infinite, or too far for a float.
        {"NaN", -1.0f},
        {"inf", -1.0f},
        {"-infinity", -1.0f},
        {"1e300", -1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Utilities::SecondsPassedFromTimestamp(c.text), c.expected)
            << c.text.value_or("<absent>");
}

TEST_F(Timestamps, StoredTextRoundTrips) {
    // A present-day value with microseconds: the text must keep enough digits for the difference
    // to come out as zero, and must use a point whatever the locale.
    Utilities::SetTimestampSource([] { return 1734947200.123456; });
    std::string text = Utilities::TimestampToText(Utilities::GetTimestamp());
    EXPECT_EQ(text.find(','), std::string::npos);
    EXPECT_FLOAT_EQ(Utilities::SecondsPassedFromTimestamp(text), 0.0f);
}

TEST(GetTimestamp, IsTheWallClockSince1970) {
    EXPECT_GT(Utilities::GetTimestamp(), 1.7e9);  // after 2023
}

TEST(Shuffle, KeepsTheElementsAndRepeatsUnderOneSeed) {
    std::vector<int> a(20), b(20);
    std::iota(a.begin(), a.end(), 0);
    b = a;
    engine::Random::InitState(7);
    Extensions::Shuffle(a, true);
    // Seeding again restarts the number sequence, so both lists see the same draws.
    engine::Random::InitState(7);
    Extensions::Shuffle(b, true);
    EXPECT_EQ(a, b);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected);
    // Guards against a shuffle that does nothing, which would pass the checks above.
    EXPECT_NE(a, expected);
}

// Fisher-Yates from the end draws n-1 numbers from the shared generator; a one-element list none.
TEST(Shuffle, DrawsFromTheSharedGeneratorOnlyWhenAsked) {
    struct {
        size_t size;
        bool engineRandom;
        int draws;
    } cases[] = {{0, true, 0}, {1, true, 0}, {2, true, 1}, {5, true, 4}, {5, false, 0}};
    for (const auto& c : cases) {
        engine::Random::InitState(99);
        // A copy of the seeded generator, moved on by the expected number of draws. If the shuffle
        // drew equally often, both give the same next number; a list of 5 must use up 4.
        engine::Rng replay = engine::Random::shared();
        for (int i = 0; i < c.draws; ++i)
            replay.NextUInt();
        std::vector<int> list(c.size, 1);
        Extensions::Shuffle(list, c.engineRandom);
        EXPECT_EQ(engine::Random::shared().NextUInt(), replay.NextUInt()) << c.size << " " << c.engineRandom;
    }
}

TEST(Shuffle, WorksOnArrays) {
    engine::Random::InitState(3);
    std::array<int, 6> arr{1, 2, 3, 4, 5, 6};
    Extensions::Shuffle(arr, true);
    // 1 to 6 add up to 21 in whatever order they end up.
    EXPECT_EQ(std::accumulate(arr.begin(), arr.end(), 0), 21);
}

TEST(Extensions, ForEachVisitsInOrderAndNaNTest) {
    std::vector<int> seen;
    Extensions::ForEach(std::vector<int>{3, 1, 2}, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Extensions::isVectorHasNaN(Vector2(0, 1)));
    EXPECT_TRUE(Extensions::isVectorHasNaN(Vector2(nan, 1)));
    EXPECT_TRUE(Extensions::isVectorHasNaN(Vector2(0, nan)));
}

}  // namespace
