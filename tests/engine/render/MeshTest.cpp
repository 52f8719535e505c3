// Mesh data, procedural builders and the slide tube (CPU only).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/render/MeshBuilder.hpp"

using namespace engine;

namespace {

// Every triangle's front face (b - a) x (c - a) looks the way the vertex normals point.
int TrianglesFacingAwayFromNormals(const Mesh& m) {
    // A count is returned so that callers can expect zero and see how many triangles are wrong
    // otherwise.
    int bad = 0;
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& t = m.GetTriangles(s);
        // Adding on the left avoids wrapping below zero for an empty list, and leaves out an
        // incomplete last triangle.
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const auto& v = m.vertices();
            Vector3 f = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            // The sum needs no division or normalising because only the sign of the dot product
            // matters. A triangle without area gives 0 and counts as bad.
            Vector3 n = m.normals()[t[i]] + m.normals()[t[i + 1]] + m.normals()[t[i + 2]];
            if (Vector3::Dot(f, n) <= 0) ++bad;
        }
    }
    return bad;
}

// A builder call with the full extents its mesh should have. The lambdas below capture nothing, so
// they convert to the plain function pointer.
struct BuilderCase {
    const char* name;
    std::shared_ptr<Mesh> (*make)();
    Vector3 size;
};

void PrintTo(const BuilderCase& c, std::ostream* os) {
    *os << c.name;
}

class Builders : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(Builders, SizedCentredAndWoundOutwards) {
    auto m = GetParam().make();
    // Has to come first: an empty mesh would pass the size comparisons and both triangle and
    // normal loops without testing anything.
    ASSERT_GT(m->vertexCount(), 0);
    EXPECT_EQ(m->normals().size(), m->vertices().size());
    EXPECT_EQ(m->uv().size(), m->vertices().size());
    EXPECT_EQ(m->bounds().center, Vector3::zero());
    // Size is the whole extent, not half: a sphere of radius 0.5 measures 1, and the capsule's
    // height of 3 includes its caps. Flat shapes have 0 on their thin axis.
    EXPECT_NEAR(Vector3::Distance(m->bounds().size(), GetParam().size), 0.0f, 1e-4f) << GetParam().name;
    EXPECT_EQ(TrianglesFacingAwayFromNormals(*m), 0) << GetParam().name;
    for (const Vector3& n : m->normals())
        EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
}

// The last argument names each test after its case, so the names must be unique and limited to
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    All, Builders,
    ::testing::Values(BuilderCase{"box",
                                  [] {
                                      return MeshBuilder::Box({1, 2, 3});
                                  },
                                  {1, 2, 3}},
                      BuilderCase{"sphere", [] { return MeshBuilder::Sphere(0.5f); }, {1, 1, 1}},
                      BuilderCase{"capsule", [] { return MeshBuilder::Capsule(0.5f, 3.0f); }, {1, 3, 1}},
                      BuilderCase{"cylinder", [] { return MeshBuilder::Cylinder(1.0f, 2.0f); }, {2, 2, 2}},
                      BuilderCase{"plane", [] { return MeshBuilder::Plane(4, 6, 3, 2); }, {4, 0, 6}},
                      BuilderCase{"quad", [] { return MeshBuilder::Quad(2, 1); }, {2, 1, 0}},
                      BuilderCase{"disc", [] { return MeshBuilder::Disc(1.0f, 32); }, {2, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, FrontFacesWindClockwiseSeenFromTheFront) {
    // A quad facing -z, seen by a camera looking down +z: (b - a) x (c - a) points back at the viewer.
    auto q = MeshBuilder::Quad();
    const auto& v = q->vertices();
    const auto& t = q->GetTriangles(0);
    Vector3 f = Vector3::Cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]);
    EXPECT_LT(f.z, 0);
    // The normal is rebuilt from the winding, so it comes out towards -z, the side the front face
    // was just shown to look at.
    q->RecalculateNormals();
    EXPECT_EQ(q->normals()[0], Vector3(0, 0, -1));
}

TEST(MeshTest, SubMeshesKeepTheirOwnTrianglesAndBoundsFollowVertices) {
    Mesh m;
    m.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}});
    // The count is raised before triangles are given to sub-mesh 1, so that the slot exists.
    m.set_subMeshCount(2);
    m.SetTriangles({0, 2, 1}, 0);
    m.SetTriangles({1, 2, 3}, 1);
    // The joined list keeps sub-mesh order. Sub-mesh 0 has 3 indices, so sub-mesh 1 starts at 3.
    EXPECT_EQ(m.triangles(), (std::vector<int>{0, 2, 1, 1, 2, 3}));
    EXPECT_EQ(m.GetIndexStart(1), 3);
    EXPECT_EQ(m.GetIndexCount(1), 3);
    EXPECT_EQ(m.bounds().max(), Vector3(5, 5, 5));
    uint32_t v = m.version();
    // Setting the whole list at once folds the mesh back into a single sub-mesh.
    m.set_triangles({0, 2, 1});
    EXPECT_EQ(m.subMeshCount(), 1);
    EXPECT_NE(m.version(), v) << "a change marks the mesh for upload";
    Mesh copy(m);
    EXPECT_EQ(copy.triangles(), m.triangles());
}

TEST(MeshTest, BlendShapesInterpolateBetweenFrames) {
    Mesh m;
    m.set_vertices({{0, 0, 0}, {1, 0, 0}});
    // Each frame holds one offset per vertex from the base shape, reached in full at the frame's
    // weight. A repeated name adds a frame to the same shape.
    m.AddBlendShapeFrame("Rise", 50, {{0, 1, 0}, {0, 1, 0}});
    m.AddBlendShapeFrame("Rise", 100, {{0, 4, 0}, {0, 2, 0}});
    ASSERT_EQ(m.blendShapeCount(), 1);
    EXPECT_EQ(m.GetBlendShapeIndex("Rise"), 0);
    EXPECT_EQ(m.GetBlendShapeIndex("Fall"), -1);
    EXPECT_EQ(m.GetBlendShapeFrameCount(0), 2);
    // y0 is the expected height of vertex 0. Weight 25 is halfway from nothing to the offset 1 at
    // 50, giving 0.5; weight 75 is halfway between 1 and 4, giving 2.5.
    struct Case {
        float weight;
        float y0;
    } cases[] = {{0, 0}, {25, 0.5f}, {50, 1}, {75, 2.5f}, {100, 4}};
    for (const Case& c : cases) {
        // A fresh copy each time, because the offsets are applied to the vector passed in and
        // would otherwise pile up from case to case.
        std::vector<Vector3> v = m.vertices();
        m.ApplyBlendShape(0, c.weight, v, nullptr);
        EXPECT_NEAR(v[0].y, c.y0, 1e-5f) << "weight " << c.weight;
    }
    // A frame with the wrong number of offsets is refused.
    int errors = Log::Count(Log::Level::Error);
    // The mesh has two vertices and only one offset is given: an error is logged and no shape is
    // added. The count is compared with its earlier value, as the log is shared.
    m.AddBlendShapeFrame("Bad", 100, {{0, 1, 0}});
    EXPECT_EQ(m.blendShapeCount(), 1);
    EXPECT_EQ(Log::Count(Log::Level::Error), errors + 1);
}

// A gently curving slide: frames every 1.5 m turning 2 degrees each and dropping.
std::vector<Matrix4x4> SlideFrames(int n) {
    std::vector<Matrix4x4> frames;
    Vector3 pos;
    float yaw = 0;
    for (int i = 0; i < n; ++i) {
        Quaternion q = Quaternion::Euler(8, yaw, 0);
        frames.push_back(Matrix4x4::TRS(pos, q, Vector3::one()));
        // The step uses this frame's rotation before yaw changes, so each origin lies 1.5 straight
        // ahead of the one before. The pitch of 8 degrees makes it drop.
        pos += q * Vector3(0, 0, 1.5f);
        yaw += 2;
    }
    return frames;
}

TEST(MeshTest, TubeIsOpenAtTheTopWithItsRidingSurfaceFacingTheAxis) {
    auto frames = SlideFrames(12);
    TubeOptions o;
    o.radius = 3;
    o.arcDegrees = 200;
    o.radialSegments = 20;
    o.thickness = 0.3f;
    TubeMesh tube = MeshBuilder::Tube(frames, o);
    ASSERT_EQ(tube.mesh->subMeshCount(), 3);
    // 12 frames leave 11 spans, each with 20 quads of 6 indices: 1320. Sub-mesh 2 has only two
    // quads per span.
    EXPECT_EQ(tube.mesh->GetIndexCount(0), 11 * 20 * 6);
    EXPECT_EQ(tube.mesh->GetIndexCount(1), 11 * 20 * 6);
    EXPECT_EQ(tube.mesh->GetIndexCount(2), 11 * 2 * 6);
    EXPECT_EQ(TrianglesFacingAwayFromNormals(*tube.mesh), 0);

    // The collider is the inside only: every triangle's front faces the tube's axis.
    ASSERT_EQ(tube.colliderTriangles.size(), 11u * 20u * 6u);
    for (size_t i = 0; i < tube.colliderTriangles.size(); i += 3) {
        const auto& v = tube.colliderVertices;
        Vector3 a = v[tube.colliderTriangles[i]], b = v[tube.colliderTriangles[i + 1]],
                c = v[tube.colliderTriangles[i + 2]];
        Vector3 f = Vector3::Cross(b - a, c - a);
        // The nearest frame's origin is on the axis.
        Vector3 centre = (a + b + c) / 3.0f;
        // Starts from the first frame and moves to any closer one. An origin 3 away across the
        // tube is precise enough, since only the sign of the dot product is used.
        Vector3 axis = frames[0].GetPosition();
        for (const auto& fr : frames)
            if (Vector3::Distance(fr.GetPosition(), centre) < Vector3::Distance(axis, centre))
                axis = fr.GetPosition();
        ASSERT_GT(Vector3::Dot(f, axis - centre), 0) << "triangle " << i / 3;
        // Triangles stay about a metre or two, as the physics contact fix wants.
        EXPECT_LT((b - a).magnitude(), 2.0f);
    }
    // Open at the top: the first ring (the mesh's first vertices) reaches 10 degrees above the axis.
    const Matrix4x4 toLocal = frames[0].inverse();
    // 20 segments have 21 points. An arc of 200 degrees reaches 100 to each side of the bottom, 10
    // past horizontal, so y stays below 3 * sin(10°), about 0.52. The first frame's inverse
    // removes its tilt before measuring.
    for (int k = 0; k <= 20; ++k) {
        Vector3 local = toLocal.MultiplyPoint3x4(tube.mesh->vertices()[static_cast<size_t>(k)]);
        EXPECT_LE(local.y, 3.0f * std::sin(10 * Mathf::Deg2Rad) + 1e-4f);
        EXPECT_NEAR(local.magnitude(), 3.0f, 1e-4f);
    }
}

TEST(MeshTest, TubeWaterRunsAcrossTheChannelFromBorderToBorder) {
    // Unrotated frames along z keep the axis at x = y = 0, so world heights can be checked
    // directly.
    std::vector<Matrix4x4> straight;
    for (int i = 0; i < 4; ++i)
        straight.push_back(Matrix4x4::Translate(Vector3(0, 0, 2.0f * i)));
    auto water = MeshBuilder::TubeWater(straight, 3.0f, 100.0f, 10, 0.1f);
    ASSERT_GT(water->vertexCount(), 0);
    // The limits start swapped so that the first u replaces them; this works because u is expected
    // to stay within 0 to 1.
    float minU = 1, maxU = 0;
    for (const Vector2& uv : water->uv()) {
        minU = std::min(minU, uv.x);
        maxU = std::max(maxU, uv.x);
    }
    EXPECT_FLOAT_EQ(minU, 0);
    EXPECT_FLOAT_EQ(maxU, 1);
    EXPECT_EQ(TrianglesFacingAwayFromNormals(*water), 0);
    // The bottom of the water (middle of the arc) faces up, 0.1 above the tube.
    Vector3 mid = water->vertices()[5];
    // Ten segments give 11 points across, so index 5 is the middle one. It lies at -(3 - 0.1) =
    // -2.9.
    EXPECT_NEAR(mid.y, -2.9f, 1e-4f);
    EXPECT_NEAR(water->normals()[5].y, 1.0f, 1e-4f);
}

}  // namespace
