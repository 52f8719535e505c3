#pragma once
// A path through points for path tweens: straight segments or a Catmull-Rom spline, measured by arc
// length so a tween along it moves at an even speed. Each segment is sampled `subdivisions` times to
// measure it; more subdivisions follow tight bends more evenly.
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.hpp"

namespace engine {

enum class PathType : uint8_t { Linear, CatmullRom };

class TweenPath {
public:
    // points[0] is where the path starts. Keeps the vectors' capacity, so a pooled path rebuilds
    // without allocating.
    void Build(const std::vector<Vector3>& points, PathType type, int subdivisions);
    // Position at the fraction `u` of the path's length (clamped to [0, 1]).
    Vector3 PointAt(float u) const;
    // Unit direction of travel at `u` (zero for a path of no length).
    Vector3 DirectionAt(float u) const;
    float length() const { return length_; }
    const std::vector<Vector3>& points() const { return points_; }

private:
    // Segment index and parameter in [0, 1] within it, for the fraction u of the length.
    void Locate(float u, int& segment, float& s) const;
    Vector3 Evaluate(int segment, float s) const;
    Vector3 Derivative(int segment, float s) const;
    Vector3 Control(int i) const;

    std::vector<Vector3> points_;
    std::vector<float> table_;  // cumulative length at each sample, subdivisions per segment
    PathType type_ = PathType::CatmullRom;
    int subdivisions_ = 10;
    float length_ = 0;
};

}  // namespace engine
