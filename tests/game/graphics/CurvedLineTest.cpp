/*
 * Checks the path from control points to a drawn line: the smoother inserts samples between
 * points, the curve component passes them to a LineRenderer and can bake them into a mesh, and the
 * flight trail feeds it points from a moving target. The rebuild counter tells real work from
 * skipped work, and frames are run wherever baking or fading takes time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Shader.hpp"
#include "game/graphics/CurvedLineRenderer.hpp"
#include "game/graphics/FlightTrail.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class CurvedLineTest : public testing_support::EngineTest {};

TEST_F(CurvedLineTest, SmoothLineKeepsEveryPointAndSamplesBetween) {
    // Two points a unit apart, segments of 0.15: six steps, five samples on the straight line.
    std::vector<Vector3> two = LineSmoother::SmoothLine({{0, 0, 0}, {1, 0, 0}}, 0.15f);
    // 1 / 0.15 is 6.67, rounded down to 6 steps, which makes 7 points with both ends.
    ASSERT_EQ(two.size(), 7u);
    for (size_t i = 0; i < two.size(); ++i) {
        EXPECT_NEAR(two[i].x, static_cast<float>(i) / 6.0f, 1e-5f);
        EXPECT_EQ(two[i].y, 0.0f);
    }
    // Closer than two segments: nothing inserted. One point stays one point.
    EXPECT_EQ(LineSmoother::SmoothLine({{0, 0, 0}, {0.29f, 0, 0}}, 0.15f).size(), 2u);
    EXPECT_EQ(LineSmoother::SmoothLine({{4, 5, 6}}, 0.15f).size(), 1u);
    EXPECT_TRUE(LineSmoother::SmoothLine({}, 0.15f).empty());

    // A sharp corner: the points stay exact and the samples bow outwards, away from the inside corner.
    const std::vector<Vector3> corner = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    std::vector<Vector3> out = LineSmoother::SmoothLine(corner, 0.2f);
    // Each leg has length 1 and takes 5 steps of 0.2, so 4 samples lie between its ends and the
    // original points land at indices 0, 5 and 10.
    ASSERT_EQ(out.size(), 1u + 4u + 1u + 4u + 1u);
    EXPECT_EQ(out[0], corner[0]);
    EXPECT_EQ(out[5], corner[1]);
    EXPECT_EQ(out[10], corner[2]);
    for (int i : {1, 2, 3, 4})
        EXPECT_LT(out[static_cast<size_t>(i)].y, 0.0f) << "first leg bows below its chord";
    for (int i : {6, 7, 8, 9})
        EXPECT_GT(out[static_cast<size_t>(i)].x, 1.0f) << "second leg bows out past x = 1";
}

TEST_F(CurvedLineTest, LineRebuildsOnlyWhenAPointMoves) {
    GameObject* go = GameObject::Create("Line");
    auto* curve = go->AddComponent<CurvedLineRenderer>();
    curve->lineRenderer = go->AddComponent<LineRenderer>();
    curve->lineWidth = 0.4f;
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(0, 0, 2), Vector3(1, 0, 4)}) {
        GameObject* point = GameObject::Create("Point");
        point->transform()->set_position(p);
        curve->linePoints.push_back(point->AddComponent<CurvedLinePoint>());
    }
    // Called directly, without running frames, so the counter reflects exactly these calls.
    curve->CalculateLine();
    EXPECT_EQ(curve->rebuilds(), 1);
    EXPECT_GT(curve->lineRenderer->positionCount(), 3);
    EXPECT_EQ(curve->lineRenderer->startWidth, 0.4f);
    curve->CalculateLine();
    EXPECT_EQ(curve->rebuilds(), 1) << "nothing moved";
    // Moving a middle point leaves both ends and the number of points unchanged, so the change
    // must be found by comparing positions.
    curve->linePoints[1]->transform()->set_position(Vector3(0.5f, 0, 2));
    curve->CalculateLine();
    EXPECT_EQ(curve->rebuilds(), 2);
    // The smoothed line still ends exactly on the last control point.
    EXPECT_EQ(curve->lineRenderer->GetPosition(curve->lineRenderer->positionCount() - 1), Vector3(1, 0, 4));
}

TEST_F(CurvedLineTest, RuntimeBakeHappensOnceAndHidingFadesTheTint) {
    GameObject* go = GameObject::Create("Line");
    auto* curve = go->AddComponent<CurvedLineRenderer>();
    GameObject* lineGo = GameObject::Create("Drawn");
    curve->lineRenderer = lineGo->AddComponent<LineRenderer>();
    GameObject* baked = GameObject::Create("Baked");
    curve->outputMeshFilter = baked->AddComponent<MeshFilter>();
    curve->outputMeshRenderer = baked->AddComponent<MeshRenderer>();
    // The tint is read from this renderer's material later, so one with "_TintColor" has to be
    // assigned before baking.
    curve->outputMeshRenderer->set_sharedMaterial(
        std::make_shared<Material>(Shader::Find("Flume/ParticlesAlpha")));
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(0, 0, 1)}) {
        GameObject* point = GameObject::Create("Point");
        point->transform()->set_position(p);
        curve->linePoints.push_back(point->AddComponent<CurvedLinePoint>());
    }
    curve->GetLineReady();
    // Asks for the bake again while the one started by GetLineReady may still be under way;
    // together they must cause a single rebuild.
    curve->BakeMeshRuntime();
    Frames(4);
    EXPECT_TRUE(curve->meshBaked());
    ASSERT_TRUE(curve->outputMeshFilter->sharedMesh());
    EXPECT_GT(curve->outputMeshFilter->sharedMesh()->vertexCount(), 0);
    // Once the mesh exists it replaces the live line, so both the LineRenderer and the curve
    // component are switched off.
    EXPECT_FALSE(curve->lineRenderer->enabled());
    EXPECT_FALSE(curve->enabled());
    EXPECT_EQ(curve->rebuilds(), 1) << "the second call did not bake again";
    EXPECT_NEAR(curve->outputMeshRenderer->material()->GetColor("_TintColor").a, 20.0f / 255.0f, 1e-4f);

    curve->HideLines();
    // The tint fades over several frames, and the line's object is inactive by the end of them.
    Frames(30);
    EXPECT_NEAR(curve->outputMeshRenderer->material()->GetColor("_TintColor").a, 0.0f, 1e-4f);
    EXPECT_FALSE(lineGo->activeSelf());
    // Ready again: shown with the faint tint, not baked a second time.
    curve->GetLineReady();
    EXPECT_TRUE(lineGo->activeSelf());
    EXPECT_NEAR(curve->outputMeshRenderer->material()->GetColor("_TintColor").a, 20.0f / 255.0f, 1e-4f);
    // Leaves time for a second bake to show up in the counter if one had been started.
    Frames(4);
    EXPECT_EQ(curve->rebuilds(), 1);
}

TEST_F(CurvedLineTest, FlightTrailFollowsAFlightAndFadesAfterIt) {
    GameObject* boat = GameObject::Create("Boat");
    GameObject* go = GameObject::Create("Trail");
    auto* trail = go->AddComponent<FlightTrail>();
    trail->target = boat->transform();
    // A low cap, so that the flight below collects more points than may be kept and the oldest
    // have to be dropped.
    trail->maxPoints = 6;
    Frames(5);
    EXPECT_EQ(trail->pointCount(), 0) << "no points on the ground";
    trail->Begin();
    for (int i = 0; i < 60; ++i) {
        // Moves 0.4 a frame and ends at z = 23.6.
        boat->transform()->set_position(Vector3(0, 2, static_cast<float>(i) * 0.4f));
        Frames(1);
    }
    EXPECT_EQ(trail->pointCount(), 6) << "the newest points only";
    // The test adds no LineRenderer itself; the trail component provides the one on its object.
    auto* line = go->GetComponent<LineRenderer>();
    EXPECT_TRUE(line->enabled());
    // More positions than the 6 kept points, because the line is smoothed between them.
    EXPECT_GT(line->positionCount(), 6);
    EXPECT_NEAR(line->GetPosition(line->positionCount() - 1).z, 59 * 0.4f, 1.5f)
        << "the line ends near the boat";
    trail->End();
    // The points run out over time after End, and the renderer is switched off once none are left.
    Frames(40);
    EXPECT_EQ(trail->pointCount(), 0);
    EXPECT_FALSE(line->enabled());
}

}  // namespace
