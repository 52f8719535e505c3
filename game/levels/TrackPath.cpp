/*
 * Builds a course's riding line from pieces as a list of frames ordered by distance, and answers
 * queries on it. Build integrates position from heading and pitch; Sample interpolates between two
 * frames, and SurfacePoint places a point on the slide around that sample. NearestDistance goes
 * the other way, from a world point to a distance along the line. The binary searches rely on the
 * frame distances never decreasing, which Build ensures by skipping pieces without a positive
 * length.
 */
#include "game/levels/TrackPath.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Mathf.hpp"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Eases from 0 to 1 with zero slope at both ends, so width and pitch change without a kink where
// pieces meet: 0.25 gives about 0.16 and 0.5 gives 0.5.
float Smooth(float u) {
    return u * u * (3.0f - 2.0f * u);
}

Quaternion Heading(float yaw, float pitch) {
    return Quaternion::Euler(pitch, yaw, 0.0f);
}

}  // namespace

TrackPath TrackPath::Build(const std::vector<TrackPiece>& pieces, float startWidth, float startPitch,
                           Vector3 origin, float spacing) {
    TrackPath path;
    float yaw = 0, pitch = startPitch, width = startWidth, distance = 0;
    Vector3 position = origin;
    path.frames_.push_back({position, Heading(yaw, pitch), 0.0f, width});
    spacing = std::max(spacing, 0.05f);
    // Positions are integrated in small steps so that bends and slopes stay smooth whatever the spacing.
    constexpr float kSubstep = 0.1f;
    for (const TrackPiece& piece : pieces) {
        // Written as a negation so that a NaN length is skipped too.
        if (!(piece.length > 0)) continue;
        const float yaw0 = yaw, pitch0 = pitch, width0 = width;
        const float width1 = piece.width > 0 ? piece.width : width0;
        // Works from the values at the start of the piece, since yaw, pitch and width are
        // overwritten at every frame. A bend's angle is added to the yaw (20 with a bend of 30
        // ends at 50), while a slope's angle is the pitch to reach (5 with a slope of 12 ends at
        // 12).
        auto stateAt = [&](float u, float& y, float& p, float& w) {
            y = yaw0;
            p = pitch0;
            w = width0 + (width1 - width0) * Smooth(u);
            if (piece.type == TrackPiece::Type::Bend) y = yaw0 + piece.angle * u;
            if (piece.type == TrackPiece::Type::Slope) p = pitch0 + (piece.angle - pitch0) * Smooth(u);
        };
        // Rounding up makes the frames fit the piece exactly, at most spacing apart: 10 m at
        // spacing 3 gives 4 frames of 2.5 m, each walked in 25 steps of 0.1 m.
        const int frames = std::max(1, static_cast<int>(std::ceil(piece.length / spacing)));
        const int substeps = std::max(1, static_cast<int>(std::ceil(piece.length / frames / kSubstep)));
        const float ds = piece.length / static_cast<float>(frames * substeps);
        int step = 0;
        for (int f = 1; f <= frames; ++f) {
            for (int k = 0; k < substeps; ++k, ++step) {
                // Midpoint rule: the heading halfway through the step carries the position.
                float y, p, w;
                stateAt((static_cast<float>(step) + 0.5f) * ds / piece.length, y, p, w);
                position += Heading(y, p) * Vector3::forward() * ds;
            }
            float u = static_cast<float>(f) / static_cast<float>(frames);
            // Writes into the running state, so the next piece starts from this one's end values.
            stateAt(u, yaw, pitch, width);
            path.frames_.push_back({position, Heading(yaw, pitch), distance + piece.length * u, width});
        }
        distance += piece.length;
    }
    return path;
}

TrackFrame TrackPath::Sample(float distance) const {
    if (frames_.empty()) return {};
    if (distance <= frames_.front().distance) return frames_.front();
    if (distance >= frames_.back().distance) return frames_.back();
    // Finds the first frame strictly beyond distance. The two range checks above guarantee that it
    // exists and has a predecessor.
    auto it = std::upper_bound(frames_.begin(), frames_.end(), distance,
                               [](float d, const TrackFrame& f) { return d < f.distance; });
    const TrackFrame& b = *it;
    const TrackFrame& a = *(it - 1);
    float span = b.distance - a.distance;
    float t = span > 0 ? (distance - a.distance) / span : 0.0f;
    return {Vector3::LerpUnclamped(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
            distance, Mathf::LerpUnclamped(a.width, b.width, t)};
}

Vector3 TrackPath::SurfacePoint(float distance, float lateral) const {
    TrackFrame f = Sample(distance);
    // The cross-section is a half circle hanging below the axis, with half the width as radius. At
    // width 10 and lateral 3 the point lies sqrt(25 - 9) = 4 below the axis; at lateral 5 it is on
    // the rim, level with the axis.
    float r = f.width * 0.5f;
    float x = Mathf::Clamp(lateral, -r, r);
    float below = std::sqrt(std::max(0.0f, r * r - x * x));
    return f.axis() + f.right() * x - f.up() * below;
}

namespace {

struct Nearest {
    float d2 = std::numeric_limits<float>::max();
    float distance = 0;
    size_t segment = 0;
};

Nearest NearestOn(const std::vector<TrackFrame>& frames, Vector3 point, size_t from, size_t to) {
    Nearest n;
    for (size_t i = from; i + 1 < frames.size() && i < to; ++i) {
        Vector3 a = frames[i].position, b = frames[i + 1].position;
        Vector3 ab = b - a;
        float len2 = Vector3::Dot(ab, ab);
        // Projects the point onto the segment and clamps to its ends; a segment of zero length
        // uses its start instead of dividing by zero.
        float t = len2 > 0 ? Mathf::Clamp01(Vector3::Dot(point - a, ab) / len2) : 0.0f;
        float d2 = (a + ab * t - point).sqrMagnitude();
        // The strict comparison keeps the earlier segment on a tie.
        if (d2 < n.d2) {
            n.d2 = d2;
            n.distance = Mathf::LerpUnclamped(frames[i].distance, frames[i + 1].distance, t);
            n.segment = i;
        }
    }
    return n;
}

}  // namespace

float TrackPath::NearestDistance(Vector3 point, float hint, float window) const {
    if (frames_.size() < 2) return 0.0f;
    auto index = [this](float d) {
        auto it = std::lower_bound(frames_.begin(), frames_.end(), d,
                                   [](const TrackFrame& f, float v) { return f.distance < v; });
        return static_cast<size_t>(it - frames_.begin());
    };
    // Here to is an exclusive limit on segments. With frames every metre from 0 to 100, hint 50
    // and window 5 search segments 44 to 55.
    const size_t from = index(hint - window), to = std::min(frames_.size() - 1, index(hint + window) + 1);
    const size_t first = from > 0 ? from - 1 : 0;
    Nearest n = NearestOn(frames_, point, first, to);
    // A best match at the border of the window may mean that the true nearest point lies outside,
    // so the whole path is searched. In that example this happens for segment 44 and from 54 on; a
    // border that is also the path's own start or end does not count.
    const bool atEdge = (n.segment == first && first > 0) || (n.segment + 2 >= to && to + 1 < frames_.size());
    return atEdge ? NearestDistance(point) : n.distance;
}

float TrackPath::NearestDistance(Vector3 point) const {
    if (frames_.size() < 2) return 0.0f;
    return NearestOn(frames_, point, 0, frames_.size()).distance;
}

float TrackPath::maxZ() const {
    // Starting from 0 means that an empty path, or one lying wholly at negative z, gives 0.
    float z = 0;
    for (const TrackFrame& f : frames_)
        z = std::max(z, f.position.z);
    return z;
}
