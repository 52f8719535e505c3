/*
 * Generates primitive shapes and swept tubes as ready-to-draw meshes. Each generator adds vertices
 * with normals and uvs to a local Builder, joins them into triangles by index, and lets Finish
 * move the result into a Mesh. Winding is settled in one place: callers pass the direction a face
 * should look, and Tri orders the corners to suit. Tubes first sweep an arc along a list of frames
 * into rows of vertices, then stitch neighbouring rows together.
 */
#include "engine/render/MeshBuilder.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// v, n and uv run in parallel: index i describes one vertex in all three. subs starts with one
// empty sub-mesh.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<std::vector<int>> subs{1};

    // Returns the new vertex's index for use in Tri and Quad. Arguments are taken by value, so
    // passing an element of v is fine even if push_back reallocates.
    int Add(Vector3 p, Vector3 normal, Vector2 t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<int>(v.size()) - 1;
    }
    // A triangle whose front face looks towards `facing` (front: (b - a) x (c - a) points at the viewer).
    void Tri(int sub, int a, int b, int c, Vector3 facing) {
        Vector3 f = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        // The cross product's length is twice the area, so this drops triangles whose doubled area
        // is below 1e-7.
        if (f.sqrMagnitude() < 1e-14f) return;  // degenerate (poles, zero-length segments)
        // Swapping two corners reverses the winding. Only the sign of the dot product matters, so
        // facing need not be normalised.
        if (Vector3::Dot(f, facing) < 0) std::swap(b, c);
        if (sub >= static_cast<int>(subs.size())) subs.resize(static_cast<size_t>(sub) + 1);
        auto& s = subs[static_cast<size_t>(sub)];
        s.push_back(a);
        s.push_back(b);
        s.push_back(c);
    }
    // Corners in order around the quad.
    void Quad(int sub, int a, int b, int c, int d, Vector3 facing) {
        // Splits along the a-c diagonal. If one half collapses, as at a pole, Tri drops it and
        // keeps the other.
        Tri(sub, a, b, c, facing);
        Tri(sub, a, c, d, facing);
    }
    // Empties the builder by moving its arrays out, so anything still needed from it must be read
    // before. Bounds are computed once at the end rather than per sub-mesh, and empty sub-meshes
    // are kept so their indices do not shift.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto m = Mesh::Create(name);
        m->set_vertices(std::move(v));
        m->set_normals(std::move(n));
        m->set_uv(std::move(uv));
        m->set_subMeshCount(static_cast<int>(subs.size()));
        for (size_t i = 0; i < subs.size(); ++i)
            m->SetTriangles(std::move(subs[i]), static_cast<int>(i), false);
        m->RecalculateBounds();
        return m;
    }
};

constexpr float kPi = Mathf::PI;

}  // namespace

// Uses 24 vertices, four per face, because corners shared between faces would need three different
// normals.
std::shared_ptr<Mesh> MeshBuilder::Box(Vector3 size) {
    Builder b;
    Vector3 h = size * 0.5f;
    struct Face {
        Vector3 normal, u, v;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        int idx[4];
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            // Builds a corner of the cube from -1 to 1, then scales it by the half size. For size
            // (2, 4, 6), the first corner of the +x face is (1, -1, -1), which becomes (1, -2, -3)
            // with uv (0, 0).
            Vector3 p = f.normal + f.u * su[k] + f.v * sv[k];
            p = Vector3::Scale(p, h);
            idx[k] = b.Add(p, f.normal, {(su[k] + 1) * 0.5f, (sv[k] + 1) * 0.5f});
        }
        b.Quad(0, idx[0], idx[1], idx[2], idx[3], f.normal);
    }
    return b.Finish("Box");
}

// Makes lat + 1 rows from the bottom pole to the top, each with lon + 1 vertices. The last column
// repeats the first position with u = 1; without it the final strip would run the texture
// backwards from near 1 to 0.
std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int lon, int lat) {
    lon = std::max(3, lon);
    lat = std::max(2, lat);
    Builder b;
    for (int i = 0; i <= lat; ++i) {
        float phi = -kPi / 2 + kPi * i / lat;
        for (int j = 0; j <= lon; ++j) {
            float th = 2 * kPi * j / lon;
            Vector3 nrm(std::cos(phi) * std::sin(th), std::sin(phi), std::cos(phi) * std::cos(th));
            b.Add(nrm * radius, nrm, {static_cast<float>(j) / lon, static_cast<float>(i) / lat});
        }
    }
    const int row = lon + 1;
    for (int i = 0; i < lat; ++i)
        for (int j = 0; j < lon; ++j) {
            // c lies directly above a in the next row. The sum of the four corner normals points
            // outwards and serves as the facing.
            int a = i * row + j, c = a + row;
            Vector3 facing = b.n[a] + b.n[a + 1] + b.n[c] + b.n[c + 1];
            b.Quad(0, a, a + 1, c + 1, c, facing);
        }
    return b.Finish("Sphere");
}

// Two half spheres pushed apart by c, half the length of the straight part. A height of at most
// twice the radius gives c = 0, and the shape becomes a sphere.
std::shared_ptr<Mesh> MeshBuilder::Capsule(float radius, float height, int segments) {
    segments = std::max(4, segments);
    const int half = std::max(2, segments / 4);
    const float c = std::max(0.0f, height * 0.5f - radius);
    Builder b;
    struct RingDef {
        float phi, offset;
    };
    std::vector<RingDef> rings;
    // Both halves contain the ring at the equator, one at -c and one at c, and the strip between
    // those two rings forms the straight wall. With 16 segments, half is 4 and there are 10 rings.
    // When c is 0 the wall has no area and Tri drops it.
    for (int i = 0; i <= half; ++i)
        rings.push_back({-kPi / 2 + kPi / 2 * i / half, -c});
    for (int i = 0; i <= half; ++i)
        rings.push_back({kPi / 2 * i / half, c});
    // The full extent along y, which makes v run from 0 to 1 with height: radius 0.5 and height 2
    // put y between -1 and 1, and y = 0.5 gives v = 0.75.
    const float total = height > 0 ? std::max(height, 2 * radius) : 1.0f;
    for (const RingDef& r : rings)
        for (int j = 0; j <= segments; ++j) {
            float th = 2 * kPi * j / segments;
            Vector3 nrm(std::cos(r.phi) * std::sin(th), std::sin(r.phi), std::cos(r.phi) * std::cos(th));
            Vector3 p = nrm * radius + Vector3(0, r.offset, 0);
            b.Add(p, nrm, {static_cast<float>(j) / segments, p.y / total + 0.5f});
        }
    const int row = segments + 1;
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int j = 0; j < segments; ++j) {
            int a = static_cast<int>(i) * row + j, d = a + row;
            Vector3 facing = b.n[a] + b.n[a + 1] + b.n[d] + b.n[d + 1];
            if (facing.sqrMagnitude() < 1e-8f) facing = Vector3(b.v[a].x, 0, b.v[a].z);
            b.Quad(0, a, a + 1, d + 1, d, facing);
        }
    return b.Finish("Capsule");
}

// The wall and the caps have separate rim vertices, so the edge between them stays sharp.
std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    Builder b;
    const float h = height * 0.5f;
    for (int j = 0; j <= segments; ++j) {
        float th = 2 * kPi * j / segments;
        Vector3 nrm(std::sin(th), 0, std::cos(th));
        float u = static_cast<float>(j) / segments;
        int lo = b.Add(nrm * radius + Vector3(0, -h, 0), nrm, {u, 0});
        int hi = b.Add(nrm * radius + Vector3(0, h, 0), nrm, {u, 1});
        // Each step adds a bottom and a top vertex, so the previous pair sits exactly two indices
        // back. Adding other vertices inside this loop would break that.
        if (j > 0) b.Quad(0, lo - 2, lo, hi, hi - 2, nrm + b.n[lo - 2]);
    }
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? h : -h;
        Vector3 nrm(0, cap ? 1.0f : -1.0f, 0);
        int centre = b.Add({0, y, 0}, nrm, {0.5f, 0.5f});
        for (int j = 0; j <= segments; ++j) {
            float th = 2 * kPi * j / segments;
            int k = b.Add({std::sin(th) * radius, y, std::cos(th) * radius}, nrm,
                          {0.5f + 0.5f * std::sin(th), 0.5f + 0.5f * std::cos(th)});
            // A fan around the centre. At j = 0, k - 1 is still the centre itself, so the first
            // triangle waits for the second rim vertex.
            if (j > 0) b.Tri(0, centre, k - 1, k, nrm);
        }
    }
    return b.Finish("Cylinder");
}

// A flat grid in y = 0, centred on the origin, with at least one cell each way. With sx = 2 and sz
// = 1 a row has 3 vertices, and the second cell uses 1, 2, 5 and 4.
std::shared_ptr<Mesh> MeshBuilder::Plane(float width, float depth, int sx, int sz) {
    sx = std::max(1, sx);
    sz = std::max(1, sz);
    Builder b;
    const Vector3 up(0, 1, 0);
    for (int i = 0; i <= sz; ++i)
        for (int j = 0; j <= sx; ++j) {
            float u = static_cast<float>(j) / sx, v = static_cast<float>(i) / sz;
            b.Add({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, up, {u, v});
        }
    const int row = sx + 1;
    for (int i = 0; i < sz; ++i)
        for (int j = 0; j < sx; ++j) {
            int a = i * row + j;
            b.Quad(0, a, a + 1, a + 1 + row, a + row, up);
        }
    return b.Finish("Plane");
}

// Stands upright in the xy plane and faces -z, with uv (0, 0) at the corner with the lowest x and
// y.
std::shared_ptr<Mesh> MeshBuilder::Quad(float width, float height) {
    Builder b;
    const Vector3 n(0, 0, -1);
    float w = width * 0.5f, h = height * 0.5f;
    int a = b.Add({-w, -h, 0}, n, {0, 0});
    int c = b.Add({w, -h, 0}, n, {1, 0});
    int d = b.Add({w, h, 0}, n, {1, 1});
    int e = b.Add({-w, h, 0}, n, {0, 1});
    b.Quad(0, a, c, d, e, n);
    return b.Finish("Quad");
}

// A fan facing up. The rim's first position is repeated at the end to close the circle, and the
// uvs map the disc onto the circle inscribed in the texture.
std::shared_ptr<Mesh> MeshBuilder::Disc(float radius, int segments) {
    segments = std::max(3, segments);
    Builder b;
    const Vector3 up(0, 1, 0);
    int centre = b.Add({0, 0, 0}, up, {0.5f, 0.5f});
    for (int j = 0; j <= segments; ++j) {
        float th = 2 * kPi * j / segments;
        int k = b.Add({std::sin(th) * radius, 0, std::cos(th) * radius}, up,
                      {0.5f + 0.5f * std::sin(th), 0.5f + 0.5f * std::cos(th)});
        if (j > 0) b.Tri(0, centre, k - 1, k, up);
    }
    return b.Finish("Disc");
}

namespace {

// Ring vertices of one surface of a tube: rows[k][j] is the vertex index for frame k, arc step j.
struct SweepResult {
    std::vector<std::vector<int>> rows;
};

// Places segs + 1 vertices per frame on an arc centred on the frame's local -y. An arc of 180
// degrees runs from local -x through the bottom to +x. inward flips only the normals, which later
// decides the winding in StitchSurface.
SweepResult SweepSurface(Builder& b, const std::vector<Matrix4x4>& frames, float radius, float arcDeg,
                         int segs, bool inward, float uvPerMeter, bool uAcrossArc, float alongStart = 0.0f) {
    SweepResult r;
    const float arc = std::clamp(arcDeg, 1.0f, 360.0f) * Mathf::Deg2Rad;
    float along = alongStart;
    for (size_t k = 0; k < frames.size(); ++k) {
        const Matrix4x4& f = frames[k];
        // Measures the straight distance between frame positions, so v follows length rather than
        // frame count. Frames 2 apart with uvPerMeter 0.5 and alongStart 4 give v = 2, 3, 4.
        if (k > 0) along += Vector3::Distance(f.GetPosition(), frames[k - 1].GetPosition());
        std::vector<int> row;
        for (int j = 0; j <= segs; ++j) {
            float th = -arc / 2 + arc * j / segs;
            Vector3 local(std::sin(th) * radius, -std::cos(th) * radius, 0);
            Vector3 outward(std::sin(th), -std::cos(th), 0);
            Vector3 nrm = f.MultiplyVector(inward ? -outward : outward).normalized();
            // Across the arc, u fills 0 to 1 whatever the angle. Otherwise it is the share of a
            // full circle: 180 degrees covers 0.25 to 0.75.
            float u = uAcrossArc ? static_cast<float>(j) / segs : th / (2 * Mathf::PI) + 0.5f;
            row.push_back(b.Add(f.MultiplyPoint3x4(local), nrm, {u, along * uvPerMeter}));
        }
        r.rows.push_back(std::move(row));
    }
    return r;
}

// Joins each row to the next, which requires rows of equal length. Fewer than two rows produce no
// triangles.
void StitchSurface(Builder& b, const SweepResult& s, int sub) {
    for (size_t k = 0; k + 1 < s.rows.size(); ++k)
        for (size_t j = 0; j + 1 < s.rows[k].size(); ++j) {
            int a = s.rows[k][j], c = s.rows[k + 1][j], d = s.rows[k + 1][j + 1], e = s.rows[k][j + 1];
            Vector3 facing = b.n[a] + b.n[c] + b.n[d] + b.n[e];
            b.Quad(sub, a, c, d, e, facing);
        }
}

}  // namespace

// Sub-mesh 0 holds the inside, 1 the outside and 2 the rims; all three exist even when empty, so
// the numbering stays fixed. Fewer than two frames give an empty mesh and empty collider lists.
TubeMesh MeshBuilder::Tube(const std::vector<Matrix4x4>& frames, const TubeOptions& o) {
    TubeMesh out;
    Builder b;
    b.subs.resize(3);
    const int segs = std::max(2, o.radialSegments);
    const bool open = o.arcDegrees < 360.0f;
    if (frames.size() >= 2) {
        SweepResult inside, outside;
        // The rims take positions from both surfaces, so a surface may be swept for them without
        // being stitched into visible faces.
        if (o.insideFaces || o.rims) {
            inside =
                SweepSurface(b, frames, o.radius, o.arcDegrees, segs, true, o.uvPerMeter, true, o.alongStart);
            if (o.insideFaces) StitchSurface(b, inside, 0);
        }
        const float outer = o.radius + std::max(0.0f, o.thickness);
        if (o.outsideFaces || o.rims) {
            outside =
                SweepSurface(b, frames, outer, o.arcDegrees, segs, false, o.uvPerMeter, true, o.alongStart);
            if (o.outsideFaces) StitchSurface(b, outside, 1);
        }
        // Rims close the gap between the two surfaces along the open edges. A full circle has no
        // such edges, and zero thickness leaves nothing to cover.
        if (o.rims && open && o.thickness > 0.0f) {
            const float arc = std::clamp(o.arcDegrees, 1.0f, 360.0f) * Mathf::Deg2Rad;
            for (int side = 0; side < 2; ++side) {
                const int j = side ? segs : 0;
                const float th = side ? arc / 2 : -arc / 2;
                // The rim faces on along the arc, away from the channel.
                Vector3 localFacing = Vector3(std::cos(th), std::sin(th), 0) * (side ? 1.0f : -1.0f);
                std::vector<int> in, outRow;
                for (size_t k = 0; k < frames.size(); ++k) {
                    Vector3 nrm = frames[k].MultiplyVector(localFacing).normalized();
                    // Rim vertices repeat existing positions but need their own normals. Taking v
                    // from the inside row keeps the texture aligned along the length.
                    float v = b.uv[inside.rows[k][j]].y;
                    in.push_back(b.Add(b.v[inside.rows[k][j]], nrm, {0, v}));
                    outRow.push_back(b.Add(b.v[outside.rows[k][j]], nrm, {1, v}));
                }
                for (size_t k = 0; k + 1 < frames.size(); ++k)
                    b.Quad(2, in[k], in[k + 1], outRow[k + 1], outRow[k], b.n[in[k]] + b.n[in[k + 1]]);
            }
        }
        // Must run before Finish, which moves the vertices and indices out of the builder.
        if (o.insideFaces) {
            // The riding surface for physics: its own compact vertex list, same winding.
            std::vector<int> remap(b.v.size(), -1);
            for (int idx : b.subs[0]) {
                // A vertex gets its new index on first use, and -1 means not used yet. A first
                // triangle 5, 2, 9 becomes 0, 1, 2, while vertices of the outside and the rims are
                // left out.
                if (remap[static_cast<size_t>(idx)] < 0) {
                    remap[static_cast<size_t>(idx)] = static_cast<int>(out.colliderVertices.size());
                    out.colliderVertices.push_back(b.v[static_cast<size_t>(idx)]);
                }
                out.colliderTriangles.push_back(remap[static_cast<size_t>(idx)]);
            }
        }
    }
    out.mesh = b.Finish("Tube");
    return out;
}

// Sweeps the same kind of inward-facing arc with the radius reduced by lift, so the surface sits
// just inside a tube built on the same frames: radius 1 with lift 0.05 gives 0.95. Fewer than two
// frames give an empty mesh.
std::shared_ptr<Mesh> MeshBuilder::TubeWater(const std::vector<Matrix4x4>& frames, float radius,
                                             float arcDegrees, int radialSegments, float lift,
                                             float uvPerMeter) {
    Builder b;
    if (frames.size() >= 2) {
        SweepResult s = SweepSurface(b, frames, radius - lift, arcDegrees, std::max(2, radialSegments), true,
                                     uvPerMeter, true);
        StitchSurface(b, s, 0);
    }
    return b.Finish("TubeWater");
}

}  // namespace engine
