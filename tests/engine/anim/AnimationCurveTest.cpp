/*
 * Checks AnimationCurve from the outside: the values it evaluates to, the order of its keys, and
 * how it reads data and files. Expected values come from the curve formulas written out in the
 * tests, and malformed input must both be reported and leave a defined curve behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/platform/DataReader.hpp"

using namespace engine;

namespace {

TEST(AnimationCurve, PresetsEvaluateAsTheirShapesAndClampOutsideTheirKeys) {
    AnimationCurve line = AnimationCurve::Linear(1, 10, 3, 20);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 1);
    AnimationCurve flat = AnimationCurve::Constant(0, 1, 0.7f);
    // s is the fraction of the way between the two keys, scaled to each curve's time range. At
    // 0.25 the line is asked at time 1.5 and gives 12.5, and the ease gives 0.15625.
    for (float s : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        EXPECT_NEAR(line.Evaluate(1 + 2 * s), 10 + 10 * s, 1e-4f) << s;
        EXPECT_NEAR(ease.Evaluate(2 * s), 3 * s * s - 2 * s * s * s, 1e-5f) << s;  // smoothstep
        EXPECT_FLOAT_EQ(flat.Evaluate(s), 0.7f);
    }
    EXPECT_FLOAT_EQ(line.Evaluate(-5), 10.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(50), 20.0f);
    // With no keys the result is 0; with one key its value holds everywhere.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve{Keyframe(2, 4)}.Evaluate(-1), 4.0f);
}

TEST(AnimationCurve, HermiteSegmentsFollowTheTangentsAndInfiniteOnesStep) {
    // Slope 2 leaving (0, 0), slope 0 arriving at (1, 1): steeper than a straight line early on.
    AnimationCurve c{Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)};
    float s = 0.25f;
    // The Hermite terms for the start value 0 and the end slope 0 drop out. At 0.25 this leaves
    // 0.28125 + 0.15625 = 0.4375, against 0.25 on a straight line.
    float expected = (s * s * s - 2 * s * s + s) * 2 + (-2 * s * s * s + 3 * s * s);
    EXPECT_NEAR(c.Evaluate(s), expected, 1e-6f);
    EXPECT_NEAR((c.Evaluate(1e-3f) - c.Evaluate(0)) / 1e-3f, 2.0f, 0.01f);

    const float inf = std::numeric_limits<float>::infinity();
    // An infinite outgoing tangent holds the first value right up to the next key.
    AnimationCurve stepped{Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0)};
    EXPECT_FLOAT_EQ(stepped.Evaluate(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(stepped.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, KeysStaySortedAndUnique) {
    // The last key repeats time 1, and the first one given wins: value 1 stays, 9 is dropped.
    AnimationCurve c{Keyframe(1, 1), Keyframe(0, 0), Keyframe(1, 9)};
    ASSERT_EQ(c.length(), 2);
    EXPECT_FLOAT_EQ(c.keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(c.keys()[1].value, 1.0f);
    EXPECT_EQ(c.AddKey(0.5f, 3), 1);
    // A time already taken is refused with -1, while a new key returns its index.
    EXPECT_EQ(c.AddKey(0.5f, 4), -1);
    c.RemoveKey(1);
    // An index out of range changes nothing, so only the key at 0.5 is gone.
    c.RemoveKey(7);
    EXPECT_EQ(c.length(), 2);
}

TEST(AnimationCurve, ReadsBothKeyFormsFromData) {
    auto arrays = DataReader::FromString(R"({"keys": [[0, 0, 0, 2], [1, 1]]})", "arrays.json");
    auto objects = DataReader::FromString(
        R"({"keys": [{"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 1}]})", "objects.json");
    auto bare = DataReader::FromString(R"([[0, 0, 0, 2], [1, 1, 0, 0]])", "bare.json");
    ASSERT_TRUE(arrays && objects && bare);
    // Tangents left out are read as zero, which is why all three forms compare equal.
    AnimationCurve expected{Keyframe(0, 0, 0, 2), Keyframe(1, 1)};
    EXPECT_EQ(AnimationCurve::FromData(*arrays), expected);
    EXPECT_EQ(AnimationCurve::FromData(*objects), expected);
    EXPECT_EQ(AnimationCurve::FromData(*bare), expected);
}

TEST(AnimationCurve, MalformedDataIsReportedWithFileAndField) {
    struct Case {
        const char* json;
        const char* mention;  // in the report
        int keysLeft;         // 0: the fallback is used
    };
    // A key of the wrong length, without a time or at a repeated time is dropped. A bad value or a
    // time out of order is reported too, but both keys stay. When no key list can be read, the
    // fallback is returned.
    const Case cases[] = {
        {R"({"curve": {"keys": [[0, 0], [1, 2, 3]]}})", "field \"curve.keys[1]\"", 1},
        {R"({"curve": {"keys": [[0, 0], {"value": 1}]}})", "field \"curve.keys[1].time\"", 1},
        {R"({"curve": {"keys": [[0, 0], [1, "x"]]}})", "field \"curve.keys[1][1]\"", 2},
        {R"({"curve": {"keys": [[1, 0], [0.5, 1]]}})", "field \"curve.keys[1]\"", 2},
        {R"({"curve": {"keys": [[1, 0], [1, 1]]}})", "field \"curve.keys[1]\"", 1},
        {R"({"curve": {"points": []}})", "field \"curve.keys\"", 0},
        {R"({"curve": 3})", "field \"curve\"", 0},
    };
    const AnimationCurve fallback = AnimationCurve::Linear(0, 0, 1, 1);
    for (const Case& c : cases) {
        auto doc = DataReader::FromString(c.json, "settings.json");
        ASSERT_TRUE(doc) << c.json;
        DataErrors errors;
        AnimationCurve curve =
            AnimationCurve::FromData(doc->WithErrors(errors).Child("curve", DataReader::Optional), fallback);
        // Must be an ASSERT, because errors[0] is read next.
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_NE(errors[0].find("settings.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.mention), std::string::npos) << errors[0];
        if (c.keysLeft == 0) {
            EXPECT_EQ(curve, fallback) << c.json;
        } else {
            EXPECT_EQ(curve.length(), c.keysLeft) << c.json;
        }
    }
}

TEST(AnimationCurve, LoadsFromAFileAndReportsAMissingOne) {
    std::string path = ::testing::TempDir() + "curve_test.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadFile reads it.
    std::ofstream(path) << R"({"keys": [[0, 1], [2, 3]]})";
    auto curve = AnimationCurve::LoadFile(path);
    ASSERT_TRUE(curve);
    // Halfway between 1 and 3 with flat tangents on both sides, the curve passes through 2.
    EXPECT_NEAR(curve->Evaluate(1), 2.0f, 1e-5f);
    std::remove(path.c_str());
    EXPECT_FALSE(AnimationCurve::LoadFile(path));
}

}  // namespace
