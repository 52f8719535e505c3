#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "game/graphics/VoxelBurst.hpp"
#include "game/graphics/VoxelCharacter.hpp"
#include "game/graphics/VoxelMeshGenerator.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using Type = VoxelCharacter::VoxelBodyType;

namespace {

class VoxelTest : public testing_support::EngineTest {
protected:
    GameObject* Prefab() {
        GameObject* cube = GameObject::Create("VoxelPrefab");
        cube->AddComponent<MeshFilter>()->set_sharedMesh(MeshBuilder::Box());
        cube->AddComponent<MeshRenderer>();
        return cube;
    }

    VoxelMeshGenerator* StaticInput(std::shared_ptr<Mesh> mesh, Vector3 at = Vector3::zero()) {
        GameObject* go = GameObject::Create("Input");
        go->transform()->set_position(at);
        go->AddComponent<MeshFilter>()->set_sharedMesh(std::move(mesh));
        go->AddComponent<MeshRenderer>();
        auto* gen = go->AddComponent<VoxelMeshGenerator>();
        gen->meshType = VoxelMeshGenerator::MeshType::meshRenderer;
        gen->inputMesh = go->GetComponent<MeshFilter>();
        gen->voxelPrefab = Prefab();
        gen->voxelSize = 0.1f;
        return gen;
    }

    // A small rig: a body bone at the origin and a left arm bone, a vertex column on each, and one
    // vertex shared by weight (dominated by the arm, by a strictly greater later slot).
    struct Rig {
        GameObject* root;
        SkinnedMeshRenderer* skin;
        Transform* body;
        Transform* arm;
    };
    Rig MakeRig() {
        Rig rig;
        rig.root = GameObject::Create("Rig");
        rig.body = GameObject::Create("Body")->transform();
        rig.body->SetParent(rig.root->transform(), false);
        rig.arm = GameObject::Create("Arm.L")->transform();
        rig.arm->SetParent(rig.root->transform(), false);
        auto mesh = Mesh::Create("RigMesh");
        mesh->set_vertices({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 1, 0}, {2, 1, 0}, {0.5f, 0, 0}, {0, 2, 0}});
        mesh->set_triangles({0, 1, 3, 1, 2, 4, 3, 4, 5, 2, 6, 5});
        auto weight = [](int a, float wa, int b, float wb) {
            BoneWeight w;
            w.boneIndex0 = a, w.weight0 = wa, w.boneIndex1 = b, w.weight1 = wb;
            return w;
        };
        // Bones: 0 body, 1 arm. Vertex 5 ties 0.5 / 0.5: the first slot keeps it (body).
        mesh->set_boneWeights({weight(0, 1, 1, 0), weight(0, 1, 1, 0), weight(0, 0.6f, 1, 0.4f),
                               weight(1, 1, 0, 0), weight(1, 1, 0, 0), weight(0, 0.5f, 1, 0.5f),
                               weight(1, 0.3f, 0, 0.7f)});
        mesh->set_bindposes({Matrix4x4::identity(), Matrix4x4::identity()});
        rig.skin = rig.root->AddComponent<SkinnedMeshRenderer>();
        rig.skin->set_sharedMesh(mesh);
        rig.skin->bones = {rig.body, rig.arm};
        return rig;
    }

    VoxelMeshGenerator* SkinnedInput(const Rig& rig) {
        auto* gen = rig.root->AddComponent<VoxelMeshGenerator>();
        gen->meshType = VoxelMeshGenerator::MeshType::Skinned;
        gen->inputSkinnedMesh = rig.skin;
        gen->voxelPrefab = Prefab();
        gen->voxelSize = 0.1f;
        return gen;
    }
};

TEST_F(VoxelTest, VertexVoxelsOfACubeSitOneOnEachCorner) {
    auto box = MeshBuilder::Box();
    ASSERT_EQ(box->vertexCount(), 24);
    VoxelMeshGenerator* gen = StaticInput(box, Vector3(10, 0, 0));
    gen->GenerateVertexVoxels();
    ASSERT_EQ(gen->voxels.size(), 8u);
    ASSERT_EQ(gen->vertsIndex.size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        const Vector3 v = box->vertices()[static_cast<size_t>(gen->vertsIndex[k])];
        EXPECT_EQ(gen->voxelsPositions[k], v + Vector3(10, 0, 0));
        EXPECT_NEAR(std::abs(v.x), 0.5f, 1e-6f);
        EXPECT_NEAR(std::abs(v.y), 0.5f, 1e-6f);
        // The first vertex at a position owns its voxel: no earlier vertex shares it.
        for (int i = 0; i < gen->vertsIndex[k]; ++i)
            EXPECT_NE(box->vertices()[static_cast<size_t>(i)], v);
        EXPECT_EQ(gen->voxels[k].voxelObject->transform()->parent(), gen->transform());
    }
    // Regenerating replaces the voxels instead of adding to them.
    gen->GenerateVertexVoxels();
    EXPECT_EQ(gen->voxels.size(), 8u);
    EXPECT_EQ(gen->transform()->childCount(), 8);
}

TEST_F(VoxelTest, GridOfACubeKeepsTheCellsItsFacesTouch) {
    VoxelMeshGenerator* gen = StaticInput(MeshBuilder::Box());
    gen->GenerateVoxelsGrid();
    EXPECT_EQ(gen->voxels.size(), 8u) << "densities 1: the corners of the bounds";
    EXPECT_EQ(gen->voxels.front().voxelObject->transform()->position(), Vector3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(gen->voxels.back().voxelObject->transform()->position(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(gen->triangles.size(), 12u);

    gen->densityX = gen->densityY = gen->densityZ = 2;
    gen->GenerateVoxelsGrid();
    ASSERT_EQ(gen->voxels.size(), 27u);
    gen->CalculateVoxelsGridIntersections();
    // Every cell on the surface stays; the one in the middle touches no face and goes.
    EXPECT_EQ(gen->voxels.size(), 26u);
    for (const auto& v : gen->voxels) {
        EXPECT_TRUE(v.marked);
        EXPECT_NE(v.voxelObject->transform()->position(), Vector3::zero());
    }
    EXPECT_EQ(gen->transform()->childCount(), 26);
}

TEST_F(VoxelTest, BodyPartsGroupVoxelsByTheirDominantBone) {
    Rig rig = MakeRig();
    VoxelMeshGenerator* gen = SkinnedInput(rig);
    gen->GenerateVertexVoxels();
    // Vertex 6 repeats vertex 2's position: 6 voxels.
    ASSERT_EQ(gen->voxels.size(), 6u);
    auto* character = rig.root->AddComponent<VoxelCharacter>();
    VoxelCharacter::VoxelBodyPart arm, body, twice, empty;
    arm.bodyType = Type::LeftHand;
    arm.bones = {rig.arm};
    body.bodyType = Type::body;
    body.bones = {rig.body};
    // The body bone listed twice: its voxels are listed twice, then one occurrence of each goes.
    twice.bodyType = Type::Head;
    twice.bones = {rig.body, rig.body, rig.arm};
    empty.bodyType = Type::RightLeg;
    character->voxelBodyParts = {arm, body, twice, empty};
    character->AssignVoxelsToBodyParts();
    const auto& parts = character->voxelBodyParts;
    EXPECT_EQ(parts[0].voxelsIds, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(parts[1].voxelsIds, (std::vector<int32_t>{0, 1, 2, 5}));
    EXPECT_EQ(parts[1].voxelsCount, 4);
    EXPECT_EQ(parts[2].voxelsIds.size(), 6u);
    EXPECT_TRUE(parts[3].voxelsIds.empty()) << "a part without bones is skipped";

    // Hits: radius 0 takes nothing; the arm's two voxels go in one hit, their events before the part's.
    std::vector<std::string> events;
    character->onVoxelDestroyed.Add([&](VoxelMeshGenerator::Voxel v, Vector3) {
        events.push_back("voxel");
        ASSERT_TRUE(v.voxelObject);
    });
    character->onVoxelBodyPartDestroyed.Add([&](Type t) { events.push_back(ToString(t)); });
    // A part that never had voxels counts as gone at the first hit, whatever it takes.
    character->HitVoxels(Vector3(1, 1, 0), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"RightLeg"}));
    events.clear();
    character->HitVoxels(Vector3(1.5f, 1, 0), 0.6f);
    EXPECT_EQ(events, (std::vector<std::string>{"voxel", "voxel", "LeftHand"}));
    EXPECT_TRUE(parts[0].isDestroyed);
    EXPECT_EQ(parts[0].voxelsCount, 0);
    EXPECT_TRUE(gen->voxels[3].disabled);
    EXPECT_FALSE(gen->voxels[3].voxelObject);
    // The head part shares those voxels: already gone from the list it reads, so it counts nothing more.
    EXPECT_EQ(parts[2].voxelsCount, 6);
    character->HitVoxels(Vector3(1.5f, 1, 0), 0.6f);
    EXPECT_EQ(events.size(), 3u) << "a destroyed part raises its event once";
    EXPECT_TRUE(character->voxelBodyParts[3].isDestroyed);
}

TEST_F(VoxelTest, AVoxelInTwoPartsCountsDownBoth) {
    Rig rig = MakeRig();
    SkinnedInput(rig)->GenerateVertexVoxels();
    auto* character = rig.root->AddComponent<VoxelCharacter>();
    VoxelCharacter::VoxelBodyPart a, b;
    a.bodyType = Type::LeftHand;
    a.bones = {rig.arm};
    b.bodyType = Type::body;
    b.bones = {rig.arm, rig.body};
    character->voxelBodyParts = {b, a};
    character->AssignVoxelsToBodyParts();
    int destroyed = 0;
    character->onVoxelDestroyed.Add([&](VoxelMeshGenerator::Voxel v, Vector3) {
        ++destroyed;
        // The subscriber keeps the cube; the character only forgets it. Here it is thrown away.
        Object::DestroyImmediate(v.voxelObject.get());
    });
    // Voxel 3 at (1, 1, 0) belongs to both parts; the body part meets it first.
    character->HitVoxels(Vector3(1, 1, 0), 0.1f);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(character->voxelBodyParts[0].voxelsCount, 5);
    EXPECT_EQ(character->voxelBodyParts[1].voxelsCount, 2) << "already gone when the arm's ids are read";
}

TEST_F(VoxelTest, ReaderSamplesThePoseEveryNineOrTenFramesAndEasesBetween) {
    Rig rig = MakeRig();
    VoxelMeshGenerator* gen = SkinnedInput(rig);
    gen->GenerateVertexVoxels();
    auto* reader = rig.root->AddComponent<VoxelSkinnedReader>();
    Frames(1);
    ASSERT_EQ(reader->samples, 1);
    // The arm moves up by one: its voxels glide there over the next period.
    rig.arm->set_localPosition(Vector3(0, 1, 0));
    std::vector<int> sampledAt;
    int last = reader->samples;
    for (int f = 1; f <= 40; ++f) {
        Frames(1);
        if (reader->samples != last) sampledAt.push_back(f);
        last = reader->samples;
    }
    ASSERT_GE(sampledAt.size(), 3u);
    for (size_t i = 1; i < sampledAt.size(); ++i) {
        const int gap = sampledAt[i] - sampledAt[i - 1];
        EXPECT_TRUE(gap == 9 || gap == 10) << gap;
    }
    EXPECT_NEAR(gen->voxels[4].voxelObject->transform()->localPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(gen->voxels[0].voxelObject->transform()->localPosition().y, 0.0f, 1e-4f);
}

TEST_F(VoxelTest, BurstHidesTheSkinAndThrowsTheHitVoxels) {
    Rig rig = MakeRig();
    VoxelBurst::Options o;
    o.parts = {{Type::LeftHand, {"Arm.L"}}, {Type::body, {"Body"}}};
    o.hitRadius = 0.6f;
    VoxelCharacter* character = VoxelBurst::Burst(rig.skin, Vector3(1.5f, 1, 0), o);
    ASSERT_TRUE(character);
    EXPECT_FALSE(rig.skin->enabled());
    EXPECT_TRUE(character->voxelBodyParts[0].isDestroyed);
    const auto debris = FindObjectsOfType<VoxelDebris>();
    EXPECT_EQ(debris.size(), 2u);
    for (VoxelDebris* d : debris)
        EXPECT_EQ(d->transform()->parent(), nullptr);
    Frames(120);
    EXPECT_TRUE(FindObjectsOfType<VoxelDebris>().empty()) << "thrown voxels are gone after their flight";
    // A second hit on the same body reuses its voxels.
    EXPECT_EQ(VoxelBurst::Burst(rig.skin, Vector3(0, 0, 0), o), character);
    EXPECT_TRUE(character->voxelBodyParts[1].voxelsCount < 4);
}

TEST_F(VoxelTest, EquipBindsBonesByNameUntilTheFirstMissing) {
    auto bone = [](const std::string& name) { return GameObject::Create(name)->transform(); };
    GameObject* target = GameObject::Create("Target");
    auto* targetSkin = target->AddComponent<SkinnedMeshRenderer>();
    targetSkin->bones = {bone("Hips"), bone("Spine"), bone("Head")};
    GameObject* gear = GameObject::Create("Gear");
    auto* gearSkin = gear->AddComponent<SkinnedMeshRenderer>();
    gearSkin->bones = {bone("Spine"), bone("Hips"), bone("Tail"), bone("Head")};
    gear->AddComponent<Equipmentizer>()->Equip(targetSkin);
    ASSERT_EQ(gearSkin->bones.size(), 4u);
    EXPECT_EQ(gearSkin->bones[0].get(), targetSkin->bones[1].get());
    EXPECT_EQ(gearSkin->bones[1].get(), targetSkin->bones[0].get());
    EXPECT_FALSE(gearSkin->bones[2]);
    EXPECT_FALSE(gearSkin->bones[3]) << "filling stops at the first missing name";
}

}  // namespace
