/*
 * Shapes the water film in the slide, as a cross-section formula and as a mesh swept along the
 * track frames. SurfaceRadius defines the profile by angle; Build samples it for each frame, and
 * SurfaceHeight inverts it to answer for a sideways distance, so queries agree with the mesh.
 */
#include "game/builders/WaterChannel.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.hpp"

using engine::Mathf;
using engine::Vector3;

namespace {

// Distance from the tube's axis to the water surface at angle theta from the bottom.
float SurfaceRadius(float radius, float halfArc, float theta) {
    // k runs from -1 to 1 across the arc, and the depth falls off as a parabola: 0.5 at k = 0,
    // 0.375 at k = 0.5, nothing at the edges.
    float k = theta / halfArc;
    return radius - WaterChannel::kDepth * (1.0f - k * k);
}

}  // namespace

float WaterChannel::SurfaceHeight(float radius, float arcDegrees, float lateral) {
    // Solve for the angle whose surface point lies `lateral` to the side (a few fixed-point steps).
    const float halfArc = arcDegrees * 0.5f * Mathf::Deg2Rad;
    // The first guess takes the surface to be the wall itself; the steps below correct for the
    // water's smaller radius.
    float theta = std::asin(Mathf::Clamp(lateral / radius, -1.0f, 1.0f));
    for (int i = 0; i < 8; ++i)
        theta = std::asin(Mathf::Clamp(
            lateral / SurfaceRadius(radius, halfArc, Mathf::Clamp(theta, -halfArc, halfArc)), -1.0f, 1.0f));
    theta = Mathf::Clamp(theta, -halfArc, halfArc);
    // On the centre line theta is 0 and the result is kDepth. Past the water's edge it stays at
    // the edge's height.
    return radius - std::cos(theta) * SurfaceRadius(radius, halfArc, theta);
}

WaterChannelMesh WaterChannel::Build(const std::vector<TrackFrame>& frames, float arcDegrees, int segments,
                                     float uvPerMeter) {
    WaterChannelMesh out;
    out.mesh = engine::Mesh::Create("Water");
    // Too little input gives an empty mesh, not a null one.
    if (frames.size() < 2 || segments < 1) return out;
    const float halfArc = arcDegrees * 0.5f * Mathf::Deg2Rad;
    std::vector<engine::Vector2> uv;
    for (const TrackFrame& f : frames) {
        const float radius = f.width * 0.5f;
        const Vector3 axis = f.axis(), right = f.right(), up = f.up();
        for (int i = 0; i <= segments; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(segments);
            float theta = -halfArc + 2 * halfArc * u;
            float r = SurfaceRadius(radius, halfArc, theta);
            out.vertices.push_back(axis + right * (std::sin(theta) * r) - up * (std::cos(theta) * r));
            uv.push_back(engine::Vector2(u, f.distance * uvPerMeter));
        }
    }
    const int row = segments + 1;
    for (size_t k = 0; k + 1 < frames.size(); ++k) {
        const Vector3 axis = frames[k].axis();
        for (int i = 0; i < segments; ++i) {
            // With 14 segments a row has 15 vertices, so k = 1, i = 2 gives a = 17, b = 18, c =
            // 32, d = 33.
            int a = static_cast<int>(k) * row + i, b = a + 1, c = a + row, d = c + 1;
            // Front faces (b - a) x (c - a) look at the axis, where the boats are.
            auto wind = [&](int p, int q, int s) {
                const Vector3& A = out.vertices[static_cast<size_t>(p)];
                Vector3 n = Vector3::Cross(out.vertices[static_cast<size_t>(q)] - A,
                                           out.vertices[static_cast<size_t>(s)] - A);
                if (Vector3::Dot(n, axis - A) >= 0)
                    out.triangles.insert(out.triangles.end(), {p, q, s});
                else
                    out.triangles.insert(out.triangles.end(), {p, s, q});
            };
            wind(a, b, c);
            wind(b, d, c);
        }
    }
    out.mesh->set_vertices(out.vertices);
    out.mesh->set_uv(uv);
    out.mesh->set_triangles(out.triangles);
    out.mesh->RecalculateNormals();
    out.mesh->RecalculateBounds();
    return out;
}
