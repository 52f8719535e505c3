#include "engine/navigation/NavMesh.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

struct Soup {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    // A flat quad from (x0, z0) to (x1, z1) at height y, wound to face up.
    void Quad(float x0, float z0, float x1, float z1, float y = 0) {
        int b = static_cast<int>(vertices.size());
        vertices.push_back({x0, y, z0});
        vertices.push_back({x0, y, z1});
        vertices.push_back({x1, y, z1});
        vertices.push_back({x1, y, z0});
        triangles.insert(triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
};

// A U-shaped floor: two 4 m wide lanes along z joined at the far end, with a gap between them,
// plus a separate island that no path reaches.
std::shared_ptr<NavMesh> UFloor() {
    Soup s;
    s.Quad(0, 0, 4, 40);    // left lane
    s.Quad(10, 0, 14, 40);  // right lane
    s.Quad(0, 40, 14, 44);  // the bend joining them
    s.Quad(30, 0, 34, 10);  // island
    std::string error;
    auto mesh = NavMesh::Build(s.vertices, s.triangles, {}, &error);
    EXPECT_TRUE(mesh) << error;
    return mesh;
}

}  // namespace

TEST(NavMesh, PathStatusesAndCorners) {
    auto mesh = UFloor();
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->PolygonCount(), 0);

    NavMeshPath path;
    // Down the left lane, round the bend and back up the right lane: the path must turn two corners.
    ASSERT_TRUE(mesh->CalculatePath({2, 0, 2}, {12, 0, 2}, path));
    EXPECT_EQ(path.status, NavMeshPath::Status::PathComplete);
    ASSERT_GE(path.corners.size(), 4u);
    EXPECT_NEAR(path.corners.front().x, 2, 0.01f);
    EXPECT_NEAR(path.corners.back().x, 12, 0.01f);
    EXPECT_NEAR(path.corners.back().z, 2, 0.01f);
    float furthest = 0;
    for (Vector3 c : path.corners)
        furthest = std::max(furthest, c.z);
    EXPECT_GT(furthest, 39.0f);

    // The island is on the mesh but unreachable: the path ends at the closest reachable point.
    ASSERT_TRUE(mesh->CalculatePath({2, 0, 2}, {32, 0, 5}, path));
    EXPECT_EQ(path.status, NavMeshPath::Status::PathPartial);
    EXPECT_LT(path.corners.back().x, 14.01f);

    // An end far from any surface gives no path at all.
    EXPECT_FALSE(mesh->CalculatePath({2, 0, 2}, {2, 50, 200}, path));
    EXPECT_EQ(path.status, NavMeshPath::Status::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST(NavMesh, SamplePositionHonoursTheRadius) {
    auto mesh = UFloor();
    ASSERT_TRUE(mesh);
    Vector3 hit;
    ASSERT_TRUE(mesh->SamplePosition({2, 0.3f, 20}, 0.5f, hit));
    EXPECT_NEAR(hit.x, 2, 0.01f);
    EXPECT_NEAR(hit.z, 20, 0.01f);
    EXPECT_NEAR(hit.y, 0, 0.25f);
    // Above the floor by more than the radius, and in the gap between lanes: nothing.
    EXPECT_FALSE(mesh->SamplePosition({2, 3, 20}, 0.5f, hit));
    EXPECT_FALSE(mesh->SamplePosition({7, 0, 20}, 0.5f, hit));
    EXPECT_FALSE(mesh->SamplePosition({2, 0, 20}, -1, hit));
}

TEST(NavMesh, RefusesDataWithoutAFloor) {
    std::string error;
    EXPECT_FALSE(NavMesh::Build({}, {}, {}, &error));
    EXPECT_FALSE(error.empty());
    // A vertical wall only: nothing to walk on.
    Soup wall;
    wall.vertices = {{0, 0, 0}, {0, 5, 0}, {0, 5, 5}, {0, 0, 5}};
    wall.triangles = {0, 1, 2, 0, 2, 3};
    EXPECT_FALSE(NavMesh::Build(wall.vertices, wall.triangles, {}, &error));
    // Indices outside the vertex list are refused, not read.
    EXPECT_FALSE(NavMesh::Build(wall.vertices, {0, 1, 9}, {}, &error));
    // The floor seen from below (wound the other way) is not walkable.
    Soup flipped;
    flipped.Quad(0, 0, 10, 10);
    std::swap(flipped.triangles[1], flipped.triangles[2]);
    std::swap(flipped.triangles[4], flipped.triangles[5]);
    EXPECT_FALSE(NavMesh::Build(flipped.vertices, flipped.triangles, {}, &error));
}

class NavMeshAgentTest : public testing_support::EngineTest {};

TEST_F(NavMeshAgentTest, PositionIsToldWithoutMovingTheBody) {
    auto mesh = UFloor();
    ASSERT_TRUE(mesh);
    GameObject* body = GameObject::Create("Body");
    body->transform()->set_position({2, 0.4f, 5});
    auto* agent = body->AddComponent<NavMeshAgent>();
    agent->navMesh = mesh;
    agent->updatePosition = false;
    agent->updateRotation = false;

    agent->set_nextPosition({12, 0.4f, 30});
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->nextPosition().x, 12, 0.01f);
    EXPECT_EQ(body->transform()->position(), Vector3(2, 0.4f, 5));

    NavMeshPath path;
    ASSERT_TRUE(agent->CalculatePath({12, 0, 38}, path));
    EXPECT_EQ(path.status, NavMeshPath::Status::PathComplete);
    EXPECT_NEAR(path.corners.front().z, 30, 0.01f);
    Frames(3);
    EXPECT_EQ(body->transform()->position(), Vector3(2, 0.4f, 5));
}
