#pragma once
// The course of a level as a line along the bottom of the slide: pieces (straight, bend, slope) laid
// one after another from the start point, heading along +z. Each frame is a point of the riding line
// (where the water runs) with the track's heading and pitch; the tube around it has its axis one
// radius (half the width) above the frame.
#include <vector>

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

struct TrackPiece {
    enum class Type { Straight, Bend, Slope };
    Type type = Type::Straight;
    float length = 0;  // metres along the riding line
    // Bend: degrees of heading change, positive to the right (+x). Slope: the pitch reached at the end
    // of the piece, degrees, positive downhill. Straight: unused.
    float angle = 0;
    float width = 0;  // 0 keeps the width of the previous piece; otherwise eased to it over the piece
};

struct TrackFrame {
    engine::Vector3 position;     // bottom of the slide
    engine::Quaternion rotation;  // heading and pitch; no roll
    float distance = 0;           // metres from the start along the riding line
    float width = 0;              // tube diameter here

    engine::Vector3 forward() const { return rotation * engine::Vector3::forward(); }
    engine::Vector3 right() const { return rotation * engine::Vector3::right(); }
    engine::Vector3 up() const { return rotation * engine::Vector3::up(); }
    // The tube's axis point above this frame.
    engine::Vector3 axis() const { return position + up() * (width * 0.5f); }
};

class TrackPath {
public:
    // Frames are spaced at most `spacing` metres apart, with one at every piece boundary.
    static TrackPath Build(const std::vector<TrackPiece>& pieces, float startWidth, float startPitch = 0,
                           engine::Vector3 origin = {}, float spacing = 1.5f);

    const std::vector<TrackFrame>& frames() const { return frames_; }
    float length() const { return frames_.empty() ? 0.0f : frames_.back().distance; }
    // The frame at a distance along the line (clamped to the ends), interpolated between samples.
    TrackFrame Sample(float distance) const;
    // A point on the slide's inner surface: `lateral` metres right of the riding line (negative: left),
    // lifted onto the round wall; a lateral beyond the radius is clamped to the rim's height.
    engine::Vector3 SurfacePoint(float distance, float lateral) const;
    // The distance along the line of the frame nearest to a point (a coarse search over the samples,
    // refined on the nearest segment).
    float NearestDistance(engine::Vector3 point) const;
    // The same, searching first the stretch of `window` metres either side of `hint` (where the point
    // was last time): racers ask every physics step. Falls back to the whole line when the nearest
    // point lies at the stretch's end.
    float NearestDistance(engine::Vector3 point, float hint, float window = 40) const;
    // Largest z reached by the riding line.
    float maxZ() const;

private:
    std::vector<TrackFrame> frames_;
};
