// What a built level looks and sounds like from its data: its water look on the slide's water (and
// not on the sea), and a level whose player falls into the sea ends the race.
#include <gtest/gtest.h>

#include "BoatRaceFixture.hpp"
#include "game/builders/RaceMaterials.hpp"
#include "game/race/WaterPropertyBlockSetter.hpp"

namespace race_test {
namespace {

class LevelLookTest : public BoatRaceTest {};

TEST_F(LevelLookTest, TheLevelsWaterLookReachesTheSlideNotTheSea) {
    std::string level = Straight(120);
    level.insert(level.size() - 1,
                 R"(, "water": {"color": "#FF000080", "flow": [0.5, 2], "foamWidth": 0.2})");
    ASSERT_TRUE(BuildLevel(level));
    Frames(1);
    auto slide = RaceMaterials::Get("Slide Water");
    int slides = 0, seas = 0;
    for (engine::Renderer* r : engine::FindObjectsOfType<engine::Renderer>()) {
        if (r->sharedMaterial() == slide) {
            ++slides;
            EXPECT_EQ(r->propertyBlock().GetColor("_WaterColor"), engine::Color(1, 0, 0, 128 / 255.0f));
            EXPECT_EQ(r->propertyBlock().GetVector("_MoveDirection"), engine::Vector4(0.5f, 0, 2, 0));
            EXPECT_FLOAT_EQ(r->propertyBlock().GetFloat("_BorderWidth"), 0.2f);
        } else if (r->gameObject()->name == "Sea") {
            ++seas;
            EXPECT_FALSE(r->propertyBlock().HasProperty("_WaterColor"));
        }
    }
    EXPECT_GT(slides, 0);
    EXPECT_EQ(seas, 1);
}

TEST_F(LevelLookTest, APlayerWhoFallsIntoTheSeaLosesTheRace) {
    ASSERT_TRUE(BuildLevel(Straight(120)));
    int fails = 0;
    session->onGameFailed.Add([&] { ++fails; });
    StartRace();
    ASSERT_TRUE(player());
    // Lifted off the slide and dropped beside it.
    player()->rg->set_position(player()->transform()->position() + engine::Vector3(30, 0, 0));
    EXPECT_TRUE(RunUntil([&] { return fails > 0; }, 10));
    EXPECT_TRUE(player()->isDead());
    EXPECT_EQ(fails, 1);
}

}  // namespace
}  // namespace race_test
