/*
 * Drives a real boat into a deadly block and checks what becomes of its rider: the ragdoll turns
 * into a voxel figure, some voxels fly off as debris, and the rest keep following the ragdoll's
 * moving skin. The checks go in time order, first at the moment of death and then after the debris
 * has had time to vanish.
 */
#include <gtest/gtest.h>

#include "BoatRaceFixture.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "game/graphics/VoxelBurst.hpp"
#include "game/race/Ragdoll.hpp"

using engine::Vector3;

namespace race_test {
namespace {

class RiderVoxelsTest : public BoatRaceTest {};

TEST_F(RiderVoxelsTest, ADeadlyBlockBurstsTheRiderIntoVoxelsThatKeepFollowingTheRagdoll) {
    BuildLevel(Straight(300, R"({"kind": "deadly", "at": 45, "x": 0, "size": [2, 1, 1]})"));
    StartRace();
    Boat* me = player();
    ASSERT_TRUE(RunUntil([&] { return me->isDead(); }, 15)) << "drives into the obstacle";
    engine::GameObject* copy = me->ragdoll->ragdoll->gameObject();
    auto* character = copy->GetComponent<VoxelCharacter>();
    ASSERT_TRUE(character) << "the ragdoll became a voxel figure";
    // The skinned mesh is switched off, or it would be drawn together with the voxels that replace
    // it.
    EXPECT_FALSE(copy->GetComponent<engine::SkinnedMeshRenderer>()->enabled());
    ASSERT_TRUE(character->voxelMeshGenerator);
    EXPECT_GT(character->voxelMeshGenerator->voxels.size(), 100u);
    ASSERT_EQ(character->voxelBodyParts.size(), 6u);
    for (const auto& part : character->voxelBodyParts)
        EXPECT_FALSE(part.voxelsIds.empty()) << ToString(part.bodyType);
    EXPECT_FALSE(engine::FindObjectsOfType<VoxelDebris>().empty()) << "voxels near the hit fly off";

    auto* reader = copy->GetComponent<VoxelSkinnedReader>();
    ASSERT_TRUE(reader);
    // Two seconds at 60 frames a second, enough for several samples of the skin and for the debris
    // to end.
    Frames(120);
    EXPECT_GT(reader->samples, 5) << "the rest follows the tumbling ragdoll";
    EXPECT_TRUE(engine::FindObjectsOfType<VoxelDebris>().empty())
        << "thrown voxels are gone after their flight";
}

}  // namespace
}  // namespace race_test
