// Lines and trails, built on the CPU.
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class LineRendererTest : public testing_support::EngineTest {
protected:
    // With no rotation the camera looks along +z from z = -10, straight at lines lying in the z =
    // 0 plane.
    Camera* MakeCamera() {
        GameObject* go = GameObject::Create("Camera");
        go->tag = "MainCamera";
        go->transform()->set_position({0, 0, -10});
        return go->AddComponent<Camera>();
    }
};

TEST_F(LineRendererTest, BakedLineFacesTheCameraWithWidthsFromStartToEnd) {
    Camera* cam = MakeCamera();
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->set_positionCount(3);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(1, {2, 0, 0});
    line->SetPosition(2, {4, 0, 0});
    line->startWidth = 1;
    line->endWidth = 0.2f;
    Mesh m;
    line->BakeMesh(m, cam);
    // Each position becomes a pair of vertices, so 3 give 6. The 2 segments between them take 2
    // triangles each: 2 * 2 * 3 = 12 indices.
    ASSERT_EQ(m.vertexCount(), 6);
    EXPECT_EQ(m.GetIndexCount(0), 12);
    // Seen from -z, the strip opens along y.
    EXPECT_NEAR(std::abs(m.vertices()[0].y - m.vertices()[1].y), 1.0f, 1e-5f);
    // The middle point is halfway along, so its width is halfway from 1 to 0.2.
    EXPECT_NEAR(std::abs(m.vertices()[2].y - m.vertices()[3].y), 0.6f, 1e-5f);
    EXPECT_NEAR(std::abs(m.vertices()[4].y - m.vertices()[5].y), 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(m.vertices()[0].z, 0.0f);
    EXPECT_FLOAT_EQ(m.uv()[4].x, 1.0f) << "stretched: u reaches 1 at the end";
    line->textureMode = LineTextureMode::Tile;
    line->BakeMesh(m, cam);
    // The line runs from x = 0 to x = 4, so u ends at its length.
    EXPECT_FLOAT_EQ(m.uv()[4].x, 4.0f) << "tiled: u counts world units";
    // In the transform's space when asked.
    line->transform()->set_position({10, 0, 0});
    line->BakeMesh(m, cam, true);
    // World x = 0 seen from a transform at x = 10 is -10.
    EXPECT_NEAR(m.vertices()[0].x, -10.0f, 1e-5f);
    // Local positions follow the transform.
    line->useWorldSpace = false;
    // Local x from 0 to 4 now lies at 10 to 14 in the world, centred on 12.
    EXPECT_NEAR(line->bounds().center.x, 12.0f, 1e-4f);
}

TEST_F(LineRendererTest, TrailDropsPointsAsItMovesAndForgetsThemAfterItsTime) {
    GameObject* boat = GameObject::Create("Boat");
    auto* trail = boat->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.5f;
    for (int i = 0; i < 10; ++i) {
        // Each step of 1 exceeds minVertexDistance, so every frame may add a point.
        boat->transform()->set_position({0, 0, static_cast<float>(i)});
        Frames(1, 0.1);
    }
    // Points live 0.5 s: the last five or six frames' worth remain.
    EXPECT_GE(trail->positionCount(), 5);
    EXPECT_LE(trail->positionCount(), 6);
    EXPECT_FLOAT_EQ(trail->GetPosition(trail->positionCount() - 1).z, 9.0f);
    // Emission must stop first, or new points could replace the expired ones; ten frames make 1 s,
    // twice the trail's time.
    trail->emitting = false;
    Frames(10, 0.1);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    boat->transform()->set_position({0, 0, 20});
    Frames(1, 0.1);
    boat->transform()->set_position({0, 0, 20.2f});
    // The move of 0.2 is under the 0.5 limit, and the first point is too young to expire, so
    // exactly one remains.
    Frames(1, 0.1);
    EXPECT_EQ(trail->positionCount(), 1) << "closer than minVertexDistance: no new point";
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
