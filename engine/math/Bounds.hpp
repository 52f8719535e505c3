/*
 * Stores an axis-aligned box as centre and half size and derives the corners when needed;
 * Encapsulate goes through the corners and back with SetMinMax.
 */
#pragma once
#include "engine/math/Vector3.hpp"

namespace engine {

// Axis-aligned box by centre and extents (half size).
struct Bounds {
    Vector3 center;
    Vector3 extents;
    constexpr Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 mn, Vector3 mx) {
        // Expects mn <= mx on each axis, otherwise extents turn negative. The centre uses the
        // extents just set: 2 and 6 give extents 2, centre 4.
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
    // The amount is added to the full size, so 2 moves each face out by 1.
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    bool Contains(Vector3 p) const {
        Vector3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    bool Intersects(const Bounds& o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        // Boxes overlap only if their ranges meet on all three axes; touching faces count.
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    // Clamps per axis, so a point inside comes back unchanged.
    Vector3 ClosestPoint(Vector3 p) const { return Vector3::Max(min(), Vector3::Min(max(), p)); }
};

}  // namespace engine
