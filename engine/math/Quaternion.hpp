/*
 * Represents 3D rotations as four plain floats, passed by value with no shared state. Static
 * functions build or blend rotations; the two products then chain them or turn a vector. Neither
 * product renormalises, so rounding error builds up over long chains.
 */
#pragma once
#include "engine/math/Vector3.hpp"

namespace engine {

// Unit quaternion. Euler angles are degrees applied z, then x, then y; eulerAngles reads back in [0, 360).
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    // Stores the components as given, so unit length is up to the caller.
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float angleDeg, Vector3 axis);
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Inverse(Quaternion q);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);  // normalised
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    // For unit inputs, the cosine of half the angle between the rotations, up to sign.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion Normalize(Quaternion q);

    Vector3 eulerAngles() const;
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;
    Quaternion normalized() const { return Normalize(*this); }

    // Order matters: (a * b) * v equals a * (b * v), so the right operand turns first.
    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vector3 q(x, y, z);
        // Holds for unit length only. With q = (0, 0, 0.707), w = 0.707 and v = (1, 0, 0), t is
        // (0, 1.414, 0) and the result (0, 1, 0).
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    // Same rotation: q and -q compare equal.
    bool operator==(Quaternion o) const { return std::fabs(Dot(*this, o)) > 1.0f - 1e-6f; }
};

}  // namespace engine
