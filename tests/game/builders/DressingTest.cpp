// The scene that composes the race hands the builders its dressing: the level's player boat wears the
// dressing's player look, put on through the boat's look when the boat is set up.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.hpp"
#include "engine/platform/DataReader.hpp"
#include "engine/platform/Resources.hpp"
#include "game/builders/LevelBuilder.hpp"
#include "game/builders/RaceScene.hpp"
#include "game/race/Boat.hpp"
#include "game/race/BoatLook.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

const char* kLevel = R"({"kind": "Level", "track": {"width": 7, "pitch": 3,
  "pieces": [{"type": "straight", "length": 120}]}, "start": {"at": 4}, "finish": {"at": 110}})";

struct DressingCase {
    const char* name;
    bool asResource;  // a shipped level through the "Level" resource kind, registered with the dressing
};

class LevelDressing : public testing_support::EngineTest, public testing::WithParamInterface<DressingCase> {};

TEST_P(LevelDressing, ThePlayersBoatIsDressedOnceWhenItIsSetUp) {
    int dressed = 0;
    Boat* wearer = nullptr;
    LevelBuilder::Dressing dressing;
    dressing.player = [&](BoatLook& look) {
        ++dressed;
        wearer = look.boat();
    };
    dressing.bot = [](BoatLook&) { ADD_FAILURE() << "a level builds no bots"; };
    GameObject* level = nullptr;
    std::optional<DataReader> data = DataReader::FromString(kLevel, "Test level.json");
    ASSERT_TRUE(data);
    if (GetParam().asResource) {
        RegisterRaceContent(dressing);
        level = Resources::Instantiate("Stages/Stage 1");
    } else {
        RegisterRaceContent();
        level = LevelBuilder::Build(*data, "Stages/Dressed", dressing);
    }
    ASSERT_TRUE(level);
    Boat* player = level->GetComponentInChildren<Boat>();
    ASSERT_TRUE(player && player->look);
    EXPECT_TRUE(player->look->dresser);
    EXPECT_EQ(dressed, 0) << "not before the boat is set up";
    Frames(3);
    EXPECT_EQ(dressed, 1);
    EXPECT_EQ(wearer, player);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelDressing,
                         testing::Values(DressingCase{"built", false}, DressingCase{"resource", true}),
                         [](const testing::TestParamInfo<DressingCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
