#pragma once
// The water running in the slide: a film over the middle of the tube's arc, deepest on the centre line
// and meeting the wall at its edges, so a boat riding up the side slides smoothly from water onto wall.
// One surface serves both the picture (uv.x 0..1 across, uv.y along in metres x uvPerMeter) and the
// physics (triangles wound so their front faces the tube's axis, where the boats ride).
#include <memory>
#include <vector>

#include "engine/render/Mesh.hpp"
#include "game/levels/TrackPath.hpp"

struct WaterChannelMesh {
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
};

class WaterChannel {
public:
    // Depth of the water on the centre line, metres.
    static constexpr float kDepth = 0.5f;

    // radius: the tube's inner radius; arcDegrees: the share of the arc under water.
    static WaterChannelMesh Build(const std::vector<TrackFrame>& frames, float arcDegrees, int segments = 14,
                                  float uvPerMeter = 0.1f);
    // The water's surface across the channel at `lateral` metres right of the centre line, as a height
    // above the tube's bottom (radius = half the width).
    static float SurfaceHeight(float radius, float arcDegrees, float lateral);
};
