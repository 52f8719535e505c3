#include <gtest/gtest.h>

#include "PhysicsFixture.hpp"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Down a 10-degree triangle-mesh half-pipe (1.5 m rows, a flat bottom strip): a body that caught on the
// seams between triangles would fall behind the slope's speed, hop at the seams and wander off the middle.
struct SlideCase {
    const char* name;
    bool sphere;
    float friction;
    float expectedAcceleration;  // along the slope, in units of g * sin(slope)
    int pieces = 1;  // cut along its length into this many colliders, each told of its neighbours' rows
};

// Row strips [first, end) of a half-pipe as one collider's mesh, with the strips just before and after it
// as the neighbours that smooth its cut edges.
MeshCollider::MeshData Piece(const MeshCollider::MeshData& whole, int perRow, int first, int end) {
    MeshCollider::MeshData piece;
    piece.vertices = whole.vertices;
    const int strips = static_cast<int>(whole.triangles.size()) / (3 * perRow);
    for (int strip = std::max(0, first - 1); strip < std::min(strips, end + 1); ++strip)
        for (int k = strip * perRow * 3; k < (strip + 1) * perRow * 3; ++k) {
            const int v = whole.triangles[static_cast<size_t>(k)];
            if (strip >= first && strip < end)
                piece.triangles.push_back(v);
            else
                piece.edgeNeighbours.push_back(whole.vertices[static_cast<size_t>(v)]);
        }
    return piece;
}

class HalfPipeSlide : public PhysicsTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(HalfPipeSlide, SpeedMatchesTheSlope) {
    const SlideCase& c = GetParam();
    const float slope = 10.0f * Mathf::Deg2Rad;
    const float radius = 4.0f;
    const int segments = 9;

    auto data = physics_test::HalfPipe(80.0f, radius, segments, 1.5f, 10.0f);
    PhysicMaterial surface;
    surface.dynamicFriction = surface.staticFriction = c.friction;
    const int strips = static_cast<int>(data.triangles.size()) / (3 * 2 * segments);
    for (int p = 0; p < c.pieces; ++p) {
        auto* mesh = GameObject::Create("track")->AddComponent<MeshCollider>();
        auto piece = Piece(data, 2 * segments, strips * p / c.pieces, strips * (p + 1) / c.pieces);
        mesh->SetMesh(piece.vertices, piece.triangles, piece.edgeNeighbours);
        mesh->set_material(surface);
    }

    // Resting on the bottom strip at z = 2, lined up with the slope.
    const float bottom = radius * std::cos(Mathf::PI / (2.0f * segments));
    const float z0 = 2.0f;
    Vector3 normal(0, std::cos(slope), std::sin(slope));
    Vector3 downhill(0, -std::sin(slope), std::cos(slope));
    Vector3 onSurface(0, -bottom - z0 * std::tan(slope), z0);
    auto* go = GameObject::Create("slider");
    if (c.sphere) {
        go->AddComponent<SphereCollider>()->set_radius(0.5f);
        go->transform()->set_position(onSurface + normal * 0.5f);
    } else {
        go->AddComponent<BoxCollider>()->set_size({0.8f, 0.5f, 1.0f});
        go->transform()->SetPositionAndRotation(onSurface + normal * 0.25f, Quaternion::Euler(10.0f, 0, 0));
    }
    go->GetComponent<Collider>()->set_material(surface);
    Rigidbody* rb = physics_test::BodyWith(go, 1.0f);
    rb->set_angularDrag(0);
    rb->set_maxAngularVelocity(1000);

    const int steps = 200;  // 4 s
    float worstHop = 0.0f;
    for (int i = 0; i < steps; ++i) {
        Steps(1);
        worstHop = std::max(worstHop, std::fabs(Vector3::Dot(rb->velocity(), normal)));
    }
    const float g = 9.81f;
    float expected = c.expectedAcceleration * g * std::sin(slope) * steps * Time::fixedDeltaTime();
    if (!c.sphere && c.friction > 0.0f)
        expected -= c.friction * g * std::cos(slope) * steps * Time::fixedDeltaTime();
    float speed = Vector3::Dot(rb->velocity(), downhill);
    EXPECT_NEAR(speed, expected, 0.03f * expected) << c.name;
    // Caught seams throw bodies off the surface at 0.3-0.7 m/s; resting contact stays well below that (a
    // sphere rolls at under 0.01 m/s off the surface, and hops at 0.14 m/s over cuts it cannot see across).
    EXPECT_LT(worstHop, c.sphere ? 0.03f : 0.15f) << c.name << ": no hops at the seams";
    EXPECT_LT(std::fabs(rb->position().x), 0.05f) << c.name << ": stays in the bottom";
}

INSTANTIATE_TEST_SUITE_P(Bodies, HalfPipeSlide,
                         ::testing::Values(SlideCase{"box, no friction", false, 0.0f, 1.0f},
                                           SlideCase{"box, friction 0.1", false, 0.1f, 1.0f},
                                           SlideCase{"sphere, no friction", true, 0.0f, 1.0f},
                                           SlideCase{"sphere, rolling", true, 0.5f, 5.0f / 7.0f},
                                           SlideCase{"box over the cuts of 20 pieces", false, 0.1f, 1.0f, 20},
                                           SlideCase{"sphere over the cuts of 20 pieces", true, 0.5f,
                                                     5.0f / 7.0f, 20}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
