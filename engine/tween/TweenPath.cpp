/*
 * Turns a list of points into a curve that can be asked for a position or direction by the
 * fraction of its length. Build walks the curve in small chords and keeps the running length at
 * each sample in table_; Locate searches that table to turn a fraction into a segment and a
 * parameter, which Evaluate and Derivative then put through the curve's polynomial. Build has to
 * run again whenever the points change, since nothing else updates the table.
 */
#include "engine/tween/TweenPath.hpp"

#include <algorithm>

namespace engine {

// A straight segment is measured exactly by one chord, so Linear ignores the requested
// subdivisions. Fewer than two points leave the table empty and the length zero, which PointAt and
// DirectionAt catch before they reach Locate.
void TweenPath::Build(const std::vector<Vector3>& points, PathType type, int subdivisions) {
    points_.assign(points.begin(), points.end());
    type_ = type;
    subdivisions_ = type == PathType::Linear ? 1 : std::max(1, subdivisions);
    table_.clear();
    length_ = 0;
    if (points_.size() < 2) return;
    int segments = static_cast<int>(points_.size()) - 1;
    table_.reserve(static_cast<size_t>(segments * subdivisions_ + 1));
    table_.push_back(0.0f);
    Vector3 prev = points_[0];
    for (int seg = 0; seg < segments; ++seg) {
        for (int k = 1; k <= subdivisions_; ++k) {
            Vector3 p = Evaluate(seg, static_cast<float>(k) / static_cast<float>(subdivisions_));
            length_ += Vector3::Distance(prev, p);
            table_.push_back(length_);
            prev = p;
        }
    }
}

// The spline's missing neighbours at both ends are mirrored, so the path leaves its first point
// heading for the second and arrives at its last point from the one before.
Vector3 TweenPath::Control(int i) const {
    int last = static_cast<int>(points_.size()) - 1;
    if (i < 0) return points_[0] * 2.0f - points_[1];
    if (i > last) return points_[last] * 2.0f - points_[last - 1];
    return points_[i];
}

// s = 0 gives p1 and s = 1 gives p2, so neighbouring segments meet at their shared point.
Vector3 TweenPath::Evaluate(int seg, float s) const {
    Vector3 p1 = points_[seg], p2 = points_[seg + 1];
    if (type_ == PathType::Linear) return p1 + (p2 - p1) * s;
    Vector3 p0 = Control(seg - 1), p3 = Control(seg + 2);
    float s2 = s * s, s3 = s2 * s;
    return (p1 * 2.0f + (p2 - p0) * s + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * s2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * s3) *
           0.5f;
}

Vector3 TweenPath::Derivative(int seg, float s) const {
    Vector3 p1 = points_[seg], p2 = points_[seg + 1];
    if (type_ == PathType::Linear) return p2 - p1;
    Vector3 p0 = Control(seg - 1), p3 = Control(seg + 2);
    return ((p2 - p0) + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * (2.0f * s) +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * (3.0f * s * s)) *
           0.5f;
}

void TweenPath::Locate(float u, int& segment, float& s) const {
    int segments = static_cast<int>(points_.size()) - 1;
    u = std::clamp(u, 0.0f, 1.0f);
    // The points coincide: there is no length to divide up, so pick one end.
    if (length_ <= 0.0f) {
        segment = u >= 1.0f ? segments - 1 : 0;
        s = u >= 1.0f ? 1.0f : 0.0f;
        return;
    }
    float d = u * length_;
    // First sample at or beyond d; the distance lies between it and the sample before.
    auto it = std::lower_bound(table_.begin() + 1, table_.end(), d);
    if (it == table_.end()) --it;
    int sample = static_cast<int>(it - table_.begin());
    float before = table_[sample - 1], after = table_[sample];
    // Coinciding samples have no distance between them; 1 avoids dividing by zero.
    float within = after > before ? (d - before) / (after - before) : 1.0f;
    int index = sample - 1;  // sample intervals counted from the path's start
    // With 10 subdivisions, sample 14 has index 13: segment 1, s = (3 + within) / 10.
    segment = std::min(index / subdivisions_, segments - 1);
    s = (static_cast<float>(index % subdivisions_) + within) / static_cast<float>(subdivisions_);
}

Vector3 TweenPath::PointAt(float u) const {
    if (points_.empty()) return Vector3::zero();
    if (points_.size() == 1) return points_[0];
    int seg;
    float s;
    Locate(u, seg, s);
    return Evaluate(seg, s);
}

Vector3 TweenPath::DirectionAt(float u) const {
    if (points_.size() < 2 || length_ <= 0.0f) return Vector3::zero();
    int seg;
    float s;
    Locate(u, seg, s);
    return Derivative(seg, s).normalized();
}

}  // namespace engine
