/*
 * Two-component float vector maths on plain values: the operators return new vectors, and the
 * compound assignments and interpolation helpers are built from them. Equality is approximate, so
 * two vectors that compare equal may still hold different numbers.
 */
#pragma once
#include <cmath>

#include "engine/math/Mathf.hpp"

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // A length of 1e-5 or less gives the zero vector instead of a division by almost nothing, so
    // callers cannot count on a unit result.
    Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
    }
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    // Equal when the squared difference is below 1e-10.
    bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // Clamping t keeps the result between a and b; LerpUnclamped extrapolates instead.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Lands exactly on target once it is within maxDelta. From (0, 0) to (3, 4) with maxDelta 2
    // the distance is 5, giving (1.2, 1.6).
    static Vector2 MoveTowards(Vector2 cur, Vector2 target, float maxDelta) {
        Vector2 d = target - cur;
        float m = d.magnitude();
        // The zero test matters for a negative maxDelta, where m of 0 would otherwise reach the
        // division.
        if (m <= maxDelta || m == 0.0f) return target;
        return cur + d / m * maxDelta;
    }
};
inline Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

}  // namespace engine
