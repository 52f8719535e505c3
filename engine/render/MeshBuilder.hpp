#pragma once
// Procedural meshes: primitives sized in world units and centred on the origin, and the tube that a
// water slide is swept from. Every builder returns smooth normals, UVs and bounds.
#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {

struct TubeOptions {
    float radius = 3.0f;        // inner radius of the channel
    float arcDegrees = 200.0f;  // how much of the circle is built, centred on the bottom; 360 closes it
    int radialSegments = 20;    // quads across the arc
    float thickness = 0.3f;     // wall thickness of the outer shell
    bool insideFaces = true;    // sub-mesh 0: the riding surface, facing the tube's axis
    bool outsideFaces = true;   // sub-mesh 1: the outer shell, facing out
    bool rims = true;           // sub-mesh 2: the two top edges joining inside and outside (open arcs)
    float uvPerMeter = 0.1f;    // v along the tube per world unit
    float alongStart = 0.0f;    // world units along at the first frame: pieces of one tube continue its v
};

// The tube's render mesh and the riding surface for a physics mesh collider: the inside faces only,
// wound so their front faces (the normal (b - a) x (c - a)) point at the riding side.
struct TubeMesh {
    std::shared_ptr<Mesh> mesh;
    std::vector<Vector3> colliderVertices;
    std::vector<int> colliderTriangles;
};

class MeshBuilder {
public:
    static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one());
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int longitudeSegments = 24,
                                        int latitudeSegments = 16);
    // Along y: `height` is the total height including the two half-sphere caps.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16);
    // Along y, with caps.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 20);
    // In the x-z plane, facing +y, with `subdivisions` quads per side.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int subdivisionsX = 1,
                                       int subdivisionsZ = 1);
    // In the x-y plane, facing -z (towards a camera looking down +z).
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
    // A flat disc in the x-z plane facing +y (blob shadows, ripples).
    static std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 24);

    // A tube swept through `frames`: ring k is the circle in the x-y plane of frames[k] (a segment
    // transform's local-to-parent matrix), the tube running along each frame's +z. The arc is centred on
    // each frame's -y, so an arc under 360 degrees leaves the top open like a slide.
    static TubeMesh Tube(const std::vector<Matrix4x4>& frames, const TubeOptions& options = {});
    // The water film inside such a tube: the same sweep over `arcDegrees` at radius - `lift`, facing the
    // axis; uv.x runs 0..1 across (0 and 1 at the borders), uv.y along in world units * uvPerMeter.
    static std::shared_ptr<Mesh> TubeWater(const std::vector<Matrix4x4>& frames, float radius,
                                           float arcDegrees, int radialSegments = 12, float lift = 0.05f,
                                           float uvPerMeter = 0.1f);
};

}  // namespace engine
