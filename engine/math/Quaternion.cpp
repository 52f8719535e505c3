/*
 * Builds, converts and blends rotations held as quaternions, taking and returning angles in
 * degrees and working in radians. Input without a usable direction or length gives identity in the
 * builders, Normalize and Inverse, which avoids dividing by almost zero. Since q and -q are the
 * same rotation, the blending methods flip one input when the dot product is negative and so take
 * the shorter way. Slerp and RotateTowards both rest on SlerpUnclamped, the latter with Angle
 * supplying the distance.
 */
#include "engine/math/Quaternion.hpp"

#include <cmath>

namespace engine {

// FromToRotation passes zero as the fallback, so it can recognize a vector too short to have a
// direction.
static Vector3 NormalizedOr(Vector3 v, Vector3 fallback) {
    float m = v.magnitude();
    return m > 1e-9f ? v / m : fallback;
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float m = std::sqrt(Dot(q, q));
    if (m < 1e-12f) return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    Vector3 a = axis.normalized();
    if (a.sqrMagnitude() == 0.0f) return identity();
    // A quaternion holds half the angle: 90 degrees about y gives y and w of about 0.707 each.
    float h = angleDeg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied z first, then x, then y: q = qy * qx * qz. The turns are AngleAxis's about the unit
    // axes, written out: normalising a unit axis gives it back exactly, so only the sine and cosine
    // are worth computing (the zero products stay, for the signs of the zeros).
    const float hx = xDeg * Mathf::Deg2Rad * 0.5f, hy = yDeg * Mathf::Deg2Rad * 0.5f,
                hz = zDeg * Mathf::Deg2Rad * 0.5f;
    const float sx = std::sin(hx), sy = std::sin(hy), sz = std::sin(hz);
    const Quaternion qy{0.0f * sy, sy, 0.0f * sy, std::cos(hy)};
    const Quaternion qx{sx, 0.0f * sx, 0.0f * sx, std::cos(hx)};
    const Quaternion qz{0.0f * sz, 0.0f * sz, sz, std::cos(hz)};
    return qy * qx * qz;
}

static float Wrap360(float deg) {
    // fmod keeps the sign: -450 gives -90, which the next line lifts to 270.
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    // Tiny negative values round to 360 in float: keep the read-back inside [0, 360).
    if (r > 359.9999f) r = 0.0f;
    return r;
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = Normalize(*this);
    // Sine of the x turn. As asin covers only -90 to 90 degrees, angles can read back differently
    // for the same rotation: Euler(100, 0, 0) returns (80, 180, 180).
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    if (std::fabs(sinX) < 0.99999f) {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        // Gimbal lock: roll folded into yaw.
        ex = std::copysign(Mathf::PI * 0.5f, sinX);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0.0f;
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // Makes w non-negative, which limits the angle to 0..180: 270 degrees about y reads as 90
    // about -y.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    angleDeg = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    // s is the sine of the half angle. Near zero there is no axis to recover, so x stands in.
    axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Up parallel to forward: any perpendicular right will do.
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f);
    }
    // `up` need not be perpendicular to f, so r has to be normalized; u is then a cross product of
    // two perpendicular unit vectors and already has length 1.
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // The trace equals 4w² - 1, so a positive one means w is large enough to divide by. Otherwise
    // the largest diagonal element selects x, y or z for that role. In each branch s is four times
    // the chosen component: for identity the trace is 3, s is 4 and w is 1.
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = NormalizedOr(from, Vector3::zero());
    Vector3 b = NormalizedOr(to, Vector3::zero());
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    float d = Vector3::Dot(a, b);
    // For opposite directions the cross product and 1 + d both vanish, so this makes a half turn
    // about some perpendicular axis. Crossing with x fails if a lies along x; then y serves.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-12f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Cross product and 1 + d are in the ratio of the half angle's sine and cosine, so normalizing
    // suffices: at 90 degrees both have length 1 and become 0.707.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n < 1e-20f) return identity();
    // Dividing by the squared length also inverts quaternions that are not unit: w = 2 alone gives
    // 0.5.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize(
        {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Rotations less than about 3.6 degrees apart have a sin(theta) near zero to divide by, so
    // they are blended linearly instead.
    if (d > 0.9995f) {
        return Normalize(
            {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
    }
    float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // fabs treats q and -q as equal, and the cap keeps rounding above 1 from making acos return
    // NaN.
    float d = std::min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
    // Differences below about 0.16 degrees count as exactly 0, which RotateTowards tests for to
    // land on `to`.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. The cap prevents overshoot; a negative
    // limit turns away from `to`.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace engine
