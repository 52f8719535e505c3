/*
 * Pins down the conventions and edge cases of the engine's math types, so that a change of sign,
 * order or rounding shows up as a failed number. Rotations are checked by turning known vectors
 * and comparing the results, and Euler angles also by round trip. Most comparisons allow a small
 * error, but the Euler construction is compared byte by byte. The rest covers matrices, scalar
 * helpers, vector equality and colour parsing, with each test standing on its own.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/math/Color.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quaternion.hpp"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}

TEST(Quaternion, EulerAnglesRoundTripInZeroTo360) {
    // Outputs are wrapped into 0 to 360, so -10 becomes 350 and 400 becomes 40. Each x angle stays
    // well inside -90 to 90, where a rotation has only one such reading; at 90 the y and z turns
    // could not be told apart.
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},           {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},       {{0, 0, -45}, {0, 0, 315}},   {{30, 400, 0}, {30, 40, 0}},
        {{45, 120, -60}, {45, 120, 300}},
    };
    for (const auto& c : cases)
        ExpectNear(Quaternion::Euler(c.in).eulerAngles(), c.out, 2e-3f);
}

TEST(Quaternion, RotationsFollowTheLeftHandedConvention) {
    // Yaw turns forward to the right; pitch turns forward down; roll turns up to the left.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::up(), Vector3::left());
    // z first, then x, then y.
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // In a product the rightmost turn acts first, so this reads z, then x, then y from right to
    // left.
    Quaternion composed = Quaternion::AngleAxis(40, Vector3::up()) *
                          Quaternion::AngleAxis(30, Vector3::right()) *
                          Quaternion::AngleAxis(50, Vector3::forward());
    EXPECT_TRUE(q == composed);
    // Negating all four components leaves the rotation unchanged, and operator== has to see
    // through that.
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));  // the same rotation
}

// Races replay bit for bit, so Euler must give exactly the turns about the three axes, composed, that
// it is defined as (signs of zeros included), for any angles.
TEST(Quaternion, EulerIsTheThreeAxisTurnsBitForBit) {
    // All 15 * 15 * 15 = 3375 combinations are tried, including both zeros, quarter and half
    // turns, and angles far beyond one turn.
    const float angles[] = {0.0f,   -0.0f,  1e-7f,   -3.5f,  10.0f,  45.0f,    89.99f, 90.0f,
                            -90.0f, 180.0f, -180.0f, 271.3f, 360.0f, -725.25f, 1e5f};
    for (float x : angles)
        for (float y : angles)
            for (float z : angles) {
                const Quaternion want = Quaternion::AngleAxis(y, Vector3::up()) *
                                        Quaternion::AngleAxis(x, Vector3::right()) *
                                        Quaternion::AngleAxis(z, Vector3::forward());
                const Quaternion got = Quaternion::Euler(x, y, z);
                // memcmp rather than ==, because == has a tolerance and would also take 0.0 and
                // -0.0 as equal. Reordering the arithmetic inside Euler can be enough to fail
                // here.
                ASSERT_EQ(std::memcmp(&want, &got, sizeof(Quaternion)), 0)
                    << "Euler(" << x << ", " << y << ", " << z << ")";
            }
}

TEST(Quaternion, LookFromToSlerpInverse) {
    // Includes awkward directions: straight up, parallel to the usual up vector, and straight
    // back, opposite to forward. Some are not unit length, hence the comparison with normalized().
    Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {-3, 0.5f, 2}};
    for (Vector3 d : dirs) {
        Quaternion look = Quaternion::LookRotation(d);
        ExpectNear(look * Vector3::forward(), d.normalized());
        Quaternion ft = Quaternion::FromToRotation(Vector3::forward(), d);
        ExpectNear(ft * Vector3::forward(), d.normalized());
        ExpectNear(Quaternion::Inverse(look) * (look * Vector3(1, 2, 3)), {1, 2, 3});
    }
    // Opposite vectors have a zero cross product, so the turning axis cannot come from it and
    // another perpendicular one must be used.
    ExpectNear(Quaternion::FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vector3(1, 0, 0), {-1, 0, 0});
    Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
    // Slerp and Lerp agree here only because 0.5 is the midpoint; at other fractions they differ
    // slightly.
    ExpectNear(Quaternion::Slerp(a, b, 0.5f).eulerAngles(), {0, 45, 0});
    ExpectNear(Quaternion::Lerp(a, b, 0.5f).eulerAngles(), {0, 45, 0});
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
}

TEST(Matrix4x4, TrsAndInverse) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    Vector3 p(0.5f, -1, 2);
    ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
    // Scale and rotation leave the origin in place, so it lands exactly on the translation.
    ExpectNear(m.MultiplyPoint3x4(Vector3::zero()), {1, 2, 3});
    Matrix4x4 proj = Matrix4x4::Perspective(60, 1, 0.1f, 100);
    // The view looks down -z and depth runs from -1 at the near plane to 1 at the far one.
    // MultiplyPoint has to divide by w for these values to come out.
    EXPECT_NEAR(proj.MultiplyPoint({0, 0, -0.1f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(proj.MultiplyPoint({0, 0, -100}).z, 1.0f, 1e-4f);
}

TEST(Mathf, ScalarHelpers) {
    EXPECT_EQ(Mathf::Round(2.5f), 2.0f);  // halves to even
    EXPECT_EQ(Mathf::Round(3.5f), 4.0f);
    // Halves go to the even neighbour for negatives too: -2.5 gives -2, not -3.
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 360.0f), 359.0f);
    // The shorter way round, with its sign: 350 to 10 is +20, not -340.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20.0f);
    // 350 plus half of the 20 degree difference is 360; the result is not wrapped back to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    // The step of 3 is longer than the distance of 1 left, so it stops at the target instead of
    // overshooting.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10.0f);
}

TEST(Vector3, EqualityUsesASmallSquaredTolerance) {
    // The gap is about 1e-6, or 1e-12 squared; the failing case below is 1e-3, or 1e-6 squared.
    // The tolerance must lie between the two.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.001f));
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    ExpectNear(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
}

TEST(Color, ParsesHtmlColours) {
    Color c;
    EXPECT_TRUE(Color::TryParseHtml("#19C3D9", c));
    EXPECT_NEAR(c.g, 0xC3 / 255.0f, 1e-6f);
    // The leading # is optional, and a fourth pair of digits is the alpha: 0x80 = 128.
    EXPECT_TRUE(Color::TryParseHtml("FF000080", c));
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6f);
    // Five digits match no accepted length, and G in the next case is not a hex digit.
    EXPECT_FALSE(Color::TryParseHtml("#12345", c));
    EXPECT_FALSE(Color::TryParseHtml("#GG0000", c));
}

}  // namespace
