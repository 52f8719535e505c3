/*
 * Stateless float and int helpers for interpolation, wrapping, angles and rounding. The
 * interpolators limit t through Clamp01, and the angle functions rest on DeltaAngle, which in turn
 * wraps with Repeat, so a change to one of these reaches everything built on it.
 */
#pragma once
// Scalar helpers with the engine's conventions: angles in degrees, rounding halves to even.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float, about 1.4e-45, not a comparison tolerance: adding it to 1
    // changes nothing. Approximately has its own tolerance.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static float Abs(float v) { return std::fabs(v); }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static float Sqrt(float v) { return std::sqrt(v); }
    static float Sin(float r) { return std::sin(r); }
    static float Cos(float r) { return std::cos(r); }
    static float Pow(float a, float b) { return std::pow(a, b); }
    // Sign of zero is 1, as callers that steer by it expect a direction.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

    // The lower bound is tested first, and NaN fails both tests and comes back unchanged.
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    // Extrapolates outside 0..1: from 10 to 20 at t = 1.5 this gives 25, where Lerp stops at 20.
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Also works with a above b: (10, 0, 2.5) gives 0.75. An empty range gives 0 instead of
    // dividing by zero.
    static float InverseLerp(float a, float b, float v) {
        if (a == b) return 0.0f;
        return Clamp01((v - a) / (b - a));
    }
    // t wrapped into [0, length).
    static float Repeat(float t, float length) {
        if (length == 0.0f) return 0.0f;
        // Floor, unlike truncation, wraps negatives upwards: -30 with length 360 gives 330. The
        // clamp catches rounding errors at the edges.
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // Rises to length and falls back over a period of twice that: t = 7 with length 5 gives 3.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    // Shortest signed difference between two angles, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes
        // -20.
        float d = Repeat(target - current, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    // The result is not wrapped: halfway from 350 to 10 is 360.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static float MoveTowards(float current, float target, float maxDelta) {
        // Landing on the target here prevents overshoot. A negative maxDelta never passes this
        // test and moves away from the target.
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float d = DeltaAngle(current, target);
        if (-maxDelta < d && d < maxDelta) return target;
        // Aims at current + d to take the short way round, so the result may leave 0..360: from
        // 350 towards 10 by 15 gives 365.
        return MoveTowards(current, current + d, maxDelta);
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        // 3t² - 2t³ has zero slope at both ends: t = 0.25 becomes 0.15625.
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    static bool Approximately(float a, float b) {
        // The tolerance is relative for large values, about 0.001 near 1000, with a floor of about
        // 9.5e-7 so that values near zero can still match.
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
    }
    // Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    static float Round(float v) { return std::nearbyint(v); }
    static double Round(double v) { return std::nearbyint(v); }
    // The rounded value must fit an int, since converting one out of range is undefined; the same
    // holds for the two below.
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }
};

}  // namespace engine
