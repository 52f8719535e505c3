/*
 * Maps linear progress to eased progress with one switch over Ease, and converts eases to and from
 * their text names. The bounce cases share OutBounce and the elastic cases share ElasticShift; the
 * rest are closed formulas. In-out eases other than InOutSine treat the two halves separately and
 * meet at 0.5. Nothing here keeps state, so calls are independent of each other.
 */
#include "engine/tween/Ease.hpp"

#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas of equal steepness n. Each later branch moves t to its own lowest point and adds
// the height of that low. For t = 0.5 the second branch applies: t becomes -0.04545, n * t * t is
// 0.015625, and the result is 0.765625. As n equals d * d, the first parabola reaches exactly 1 at
// t = 1 / d.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Penner's elastic: a sine of the given period under an exponential envelope.
float ElasticShift(float amplitude, float period, float& a) {
    // Hands back the amplitude to use through `a` and returns the phase shift that makes the curve
    // meet its end points. In OutElastic at t = 0 the sine is then -1 / a, so a * (-1 / a) + 1
    // gives 0. Amplitudes below 1 are raised because asin(1 / a) has no real value for them.
    a = amplitude;
    if (a < 1.0f) {
        a = 1.0f;
        return period / 4.0f;
    }
    return period / kTwoPi * std::asin(1.0f / a);
}

constexpr const char* kNames[] = {
    "Unset",     "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",    "OutQuad",
    "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart",
    "InQuint",   "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",      "InOutExpo", "InCirc",
    "OutCirc",   "InOutCirc", "InElastic",  "OutElastic", "InOutElastic", "InBack",    "OutBack",
    "InOutBack", "InBounce",  "OutBounce",  "InOutBounce"};
// Checks the number of names only. Parse and Name use the enum value as the index, so the names
// must also stay in the enum's order.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<int>(Ease::Count));

}  // namespace

float Easing::Evaluate(Ease ease, float t, float s, float period) {
    switch (ease) {
        case Ease::Unset:
        case Ease::Linear:
        case Ease::Count:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            if (t < 0.5f) return 2.0f * t * t;
            // Turns t into twice the distance from the end, so the second half mirrors the first.
            // At t = 0.75 it becomes 0.5 and the result is 0.875, matching 0.125 at t = 0.25. The
            // cubic, quart, quint and circ cases use the same step.
            t = -2.0f * t + 2.0f;
            return 1.0f - t * t * 0.5f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            t -= 1.0f;
            return t * t * t + 1.0f;
        case Ease::InOutCubic:
            if (t < 0.5f) return 4.0f * t * t * t;
            t = -2.0f * t + 2.0f;
            return 1.0f - t * t * t * 0.5f;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            t -= 1.0f;
            return 1.0f - t * t * t * t;
        case Ease::InOutQuart:
            if (t < 0.5f) return 8.0f * t * t * t * t;
            t = -2.0f * t + 2.0f;
            return 1.0f - t * t * t * t * 0.5f;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            t -= 1.0f;
            return t * t * t * t * t + 1.0f;
        case Ease::InOutQuint:
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            t = -2.0f * t + 2.0f;
            return 1.0f - t * t * t * t * t * 0.5f;
        case Ease::InExpo:
            // The power alone gives about 0.00098 at t = 0, so the start is pinned to exactly 0;
            // OutExpo pins its end likewise.
            return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
            return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        case Ease::InCirc:
            // fmax keeps the square root real when rounding carries t slightly past 1.
            return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
        case Ease::OutCirc:
            t -= 1.0f;
            return std::sqrt(std::fmax(0.0f, 1.0f - t * t));
        case Ease::InOutCirc:
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t)));
            t = -2.0f * t + 2.0f;
            return 0.5f * (std::sqrt(std::fmax(0.0f, 1.0f - t * t)) + 1.0f);
        case Ease::InElastic: {
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            float p = period > 0.0f ? period : 0.3f, a;
            float shift = ElasticShift(s, p, a);
            t -= 1.0f;
            return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - shift) * kTwoPi / p));
        }
        case Ease::OutElastic: {
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            float p = period > 0.0f ? period : 0.3f, a;
            float shift = ElasticShift(s, p, a);
            return a * std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * kTwoPi / p) + 1.0f;
        }
        case Ease::InOutElastic: {
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            float p = period > 0.0f ? period : 0.45f, a;
            float shift = ElasticShift(s, p, a);
            // Recentres t to run from -1 to 1, so the envelope grows up to the middle and decays
            // after it. At t = 0 the wave is -1 / a, and both branches give 0.5.
            t = t * 2.0f - 1.0f;
            float wave = std::sin((t - shift) * kTwoPi / p);
            if (t < 0.0f) return -0.5f * a * std::pow(2.0f, 10.0f * t) * wave;
            return 0.5f * a * std::pow(2.0f, -10.0f * t) * wave + 1.0f;
        }
        case Ease::InBack:
            // With s = 1.70158 and t = 0.5 this is 0.25 * (1.35079 - 1.70158), about -0.088: the
            // dip below the start. An s of 0 leaves a plain cubic.
            return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack:
            t -= 1.0f;
            return t * t * ((s + 1.0f) * t + s) + 1.0f;
        case Ease::InOutBack: {
            float s2 = s * 1.525f;
            // t now runs to 2: below 1 is the in half, and subtracting 2 below makes the out half
            // run from -1 to 0.
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * (t * t * ((s2 + 1.0f) * t - s2));
            t -= 2.0f;
            return 0.5f * (t * t * ((s2 + 1.0f) * t + s2) + 2.0f);
        }
        case Ease::InBounce:
            // The out bounce reversed in both time and value.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
            return 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    }
    // Reached only by a value cast from outside the enum.
    return t;
}

bool Easing::Parse(const char* name, Ease& out) {
    if (!name) return false;
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        // The match is exact and case-sensitive. "Unset" parses, "Count" does not, and `out` stays
        // untouched on failure.
        if (std::strcmp(kNames[i], name) == 0) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

const char* Easing::Name(Ease ease) {
    int i = static_cast<int>(ease);
    return i >= 0 && i < static_cast<int>(Ease::Count) ? kNames[i] : "Unset";
}

}  // namespace engine
