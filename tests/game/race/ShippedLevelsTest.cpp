/*
 * Builds each level of the shipped pack in turn and checks that it can be raced: a stage, a track
 * with colliders, a finish far enough ahead and a boat resting at the start. A first manager loads
 * the pack just to collect data errors and count the levels; each level then gets a clean scene
 * and a manager of its own.
 */
#include <gtest/gtest.h>

#include "BoatRaceFixture.hpp"
#include "game/levels/LinearTraceEditor.hpp"
#include "game/levels/StageManager.hpp"
#include "game/levels/StartLine.hpp"
#include "game/race/Finish.hpp"

using engine::GameObject;
using HC::Core::StageManager;

namespace race_test {
namespace {

class ShippedLevelsTest : public BoatRaceTest {};

// Every level of the shipped packs comes up through the stage manager, the way a race starts it.
TEST_F(ShippedLevelsTest, EveryPackedLevelBuildsWithItsTrackFinishAndBoat) {
    auto packs = engine::Resources::LoadAsset("stages.json");
    ASSERT_TRUE(packs);
    auto* probe = GameObject::Create("Probe")->AddComponent<StageManager>();
    engine::DataErrors errors;
    probe->LoadPacks(*packs, &errors);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    const int count = probe->allStagesCount();
    ASSERT_GE(count, 3);
    for (int i = 0; i < count; ++i) {
        // The order matters: the state kept between stages is cleared, the previous level is
        // unloaded, and SetUp runs again because unloading also removed the objects it had made.
        StageManager::ResetSessionState();
        engine::SceneManager::UnloadAll();
        SetUp();
        auto* manager = GameObject::Create("Stages")->AddComponent<StageManager>();
        manager->LoadPacks(*packs);
        manager->Initialize(i, 0, count);
        ASSERT_TRUE(manager->currentStage) << "level " << i;
        EXPECT_EQ(manager->stageNumberInList(), i);
        // Indices start at 0 but the names count from 1, so index 0 is "Stage 1".
        EXPECT_EQ(manager->currentStage->gameObject()->name, "Stage " + std::to_string(i + 1));
        LinearTraceEditor* trace = manager->currentStage->GetTraceEditor();
        ASSERT_TRUE(trace);
        EXPECT_FALSE(trace->colliders.empty());
        EXPECT_EQ(trace->createdChunks().size(), trace->traceData.size());
        ASSERT_TRUE(Finish::instance);
        auto* start = manager->currentStage->GetComponent<StartLine>();
        ASSERT_TRUE(start);
        const float finishZ = Finish::instance->transform()->position().z;
        EXPECT_GT(finishZ, start->playerPosition.z + 100) << "level " << i;
        EXPECT_GE(trace->trackLenght(), finishZ) << "the tiles cover the course to the finish";
        // Half a second for the boat to settle. The race has not been started, so its z must still
        // be that of the start line.
        Frames(30);
        ASSERT_TRUE(player()) << "level " << i;
        EXPECT_TRUE(player()->isGrounded()) << "the player's boat sits on the water at the line";
        EXPECT_NEAR(player()->transform()->position().z, start->playerPosition.z, 0.01f);
    }
    StageManager::ResetSessionState();
}

}  // namespace
}  // namespace race_test
