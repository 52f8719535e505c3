/*
 * Three- and four-component float vector maths on plain values, with the projections, reflections
 * and angles built on Dot and Cross. Operations that divide by a length check for a tiny one first
 * and return a fixed result, while the plain division operators do not. Equality is approximate in
 * both types.
 */
#pragma once
#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

// Left-handed: +x right, +y up, +z forward.
struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, because going from two components to three loses nothing; the way back is explicit
    // since it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    explicit operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // A length of 1e-5 or less gives the zero vector, so the result is either of unit length or
    // zero.
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Vector3();
    }
    void Normalize() { *this = normalized(); }
    // Index 0 is x, 1 is y and every other value selects z; there is no range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    // Equal when the squared difference is below 1e-10.
    bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: right x up is (1, 0, 0) x (0, 1, 0) = (0, 0, 1),
    // which is forward, and swapping them gives back.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
    // Dividing by Dot(n, n) means n need not be of unit length. A near-zero n gives zero, so
    // ProjectOnPlane then returns v unchanged.
    static Vector3 Project(Vector3 v, Vector3 n) {
        float d = Dot(n, n);
        return d < 1e-15f ? Vector3() : n * (Dot(v, n) / d);
    }
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 n) { return v - Project(v, n); }
    // n must be of unit length, as nothing here divides by its length. With dir (1, -1, 0) and n
    // (0, 1, 0) the dot product is -1 and the result is (1, 1, 0).
    static Vector3 Reflect(Vector3 dir, Vector3 n) { return dir - n * (2.0f * Dot(dir, n)); }
    // Compares squared lengths, so the square root is taken only for vectors that need shortening.
    static Vector3 ClampMagnitude(Vector3 v, float maxLen) {
        float m = v.sqrMagnitude();
        return m > maxLen * maxLen ? v.normalized() * maxLen : v;
    }
    // Unsigned angle in degrees.
    static float Angle(Vector3 a, Vector3 b) {
        float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        // With a near-zero vector the angle has no meaning; 0 is returned instead of dividing by
        // d.
        if (d < 1e-15f) return 0.0f;
        // Rounding can push the cosine of parallel vectors just past 1 or -1, where acos gives
        // NaN, hence the clamp.
        return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // The size comes from Angle and the sign from which side of axis the cross product falls on.
    // From right to up about forward, Cross is (0, 0, 1) and its dot with axis is 1, so the result
    // is +90.
    static float SignedAngle(Vector3 a, Vector3 b, Vector3 axis) {
        float s = Mathf::Sign(Dot(axis, Cross(a, b)));
        return Angle(a, b) * s;
    }
    // Steps along the straight line and returns target itself when the remaining distance fits in
    // maxDelta, so repeated calls do not overshoot.
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
        Vector3 d = target - cur;
        float m = d.magnitude();
        if (m <= maxDelta || m == 0.0f) return target;
        return cur + d / m * maxDelta;
    }
};
inline Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w is 0 unless given, and the conversion back to Vector3 drops w without dividing by it.
    constexpr Vector4(Vector3 v, float w_ = 0) : x(v.x), y(v.y), z(v.z), w(w_) {}
    explicit operator Vector3() const { return {x, y, z}; }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    bool operator==(Vector4 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    // t is clamped here directly; this type has no unclamped variant.
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
};

}  // namespace engine
