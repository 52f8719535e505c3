// Skinning and blend shapes on the CPU, checked through BakeMesh.
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class SkinnedMeshTest : public testing_support::EngineTest {
protected:
    // Two bones one unit apart up y; vertex 0 at the root, vertex 1 on the upper bone, vertex 2 shared.
    void SetUp() override {
        EngineTest::SetUp();
        root = GameObject::Create("Character");
        Transform* hip = GameObject::Create("Hip", root->transform())->transform();
        Transform* spine = GameObject::Create("Spine", hip)->transform();
        spine->set_localPosition({0, 1, 0});
        mesh = Mesh::Create("Body");
        mesh->set_vertices({{0, 0, 0}, {0, 2, 0}, {1, 1, 0}});
        mesh->set_triangles({0, 1, 2});
        mesh->RecalculateNormals();
        BoneWeight a, b, half;
        a.weight0 = 1;
        b.boneIndex0 = 1;
        b.weight0 = 1;
        half.boneIndex1 = 1;
        half.weight0 = 0.5f;
        half.weight1 = 0.5f;
        mesh->set_boneWeights({a, b, half});
        mesh->set_bindposes({hip->worldToLocalMatrix(), spine->worldToLocalMatrix()});
        skin = root->AddComponent<SkinnedMeshRenderer>();
        skin->set_sharedMesh(mesh);
        skin->bones = {hip, spine};
        skin->rootBone = hip;
        this->spine = spine;
    }
    GameObject* root = nullptr;
    Transform* spine = nullptr;
    std::shared_ptr<Mesh> mesh;
    SkinnedMeshRenderer* skin = nullptr;
};

TEST_F(SkinnedMeshTest, BakeMeshFollowsTheBones) {
    Mesh baked;
    skin->BakeMesh(baked);
    EXPECT_EQ(baked.vertices()[1], Vector3(0, 2, 0)) << "the bind pose reproduces the mesh";
    // Bend the upper bone 90 degrees about z: its vertex swings from (0, 2) to (-1, 1).
    spine->set_localEulerAngles({0, 0, 90});
    skin->BakeMesh(baked);
    EXPECT_EQ(baked.vertices()[0], Vector3(0, 0, 0));
    EXPECT_NEAR(Vector3::Distance(baked.vertices()[1], {-1, 1, 0}), 0, 1e-5f);
    // Half on each bone: halfway between (1, 1) and (1, 1) turned about (0, 1): (0, 2).
    EXPECT_NEAR(Vector3::Distance(baked.vertices()[2], {0.5f, 1.5f, 0}), 0, 1e-5f);
    EXPECT_EQ(baked.GetTriangles(0), mesh->GetTriangles(0));
    // Moving the whole character leaves the baked (local) pose as it was.
    root->transform()->set_position({5, 0, 0});
    Mesh again;
    skin->BakeMesh(again);
    EXPECT_NEAR(Vector3::Distance(again.vertices()[1], baked.vertices()[1]), 0, 1e-5f);
    Bounds world = skin->bounds();
    EXPECT_NEAR(world.min().x, 4.0f, 1e-4f);
}

TEST_F(SkinnedMeshTest, BlendShapeWeightsAddTheirOffsetsBeforeSkinning) {
    mesh->AddBlendShapeFrame("Grow", 100, {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}});
    skin->set_sharedMesh(mesh);
    EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 0);
    skin->SetBlendShapeWeight(0, 50);
    EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 50);
    skin->SetBlendShapeWeight(3, 50);  // no such shape: ignored
    EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(3), 0);
    Mesh baked;
    skin->BakeMesh(baked);
    EXPECT_NEAR(baked.vertices()[1].y, 2.5f, 1e-5f);
    spine->set_localEulerAngles({0, 0, 90});
    skin->BakeMesh(baked);
    EXPECT_NEAR(Vector3::Distance(baked.vertices()[1], {-1.5f, 1, 0}), 0, 1e-5f);
}

TEST_F(SkinnedMeshTest, CopiesBindToTheCopiedBones) {
    GameObject* copy = Instantiate(root);
    auto* s = copy->GetComponent<SkinnedMeshRenderer>();
    ASSERT_EQ(s->bones.size(), 2u);
    EXPECT_TRUE(s->bones[1]->IsChildOf(copy->transform()));
    EXPECT_EQ(s->rootBone.get(), copy->transform()->GetChild(0));
    EXPECT_EQ(s->sharedMesh(), mesh);
}

}  // namespace
