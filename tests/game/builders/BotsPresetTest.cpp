// The bot groups of the difficulty table: each builds its boats with drivers, and the harder the group
// the slicker its hulls (less drag: the same throttle carries a bot to a higher top speed), the easiest
// on the player's own hull.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/ai/AIBoat.hpp"
#include "game/builders/BoatBuilder.hpp"
#include "game/builders/BotsPreset.hpp"
#include "game/builders/RaceScene.hpp"
#include "game/race/Boat.hpp"
#include "game/race/BoatLook.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class BotsPresetTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Tweens::Reset();
        RegisterRaceContent();
        RegisterBotsPreset();
    }
    void TearDown() override {
        Tweens::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(BotsPresetTest, HarderGroupsRaceSlickerHulls) {
    float last = BoatBuilder::kDrag + 1;
    for (const char* group :
         {"Difficulty/Rookie", "Difficulty/Easy", "Difficulty/Normal", "Difficulty/Hard"}) {
        GameObject* root = Resources::Instantiate(group);
        ASSERT_TRUE(root) << group;
        std::vector<Boat*> bots = root->GetComponentsInChildren<Boat>();
        ASSERT_GE(bots.size(), 4u) << group;
        const float drag = bots.front()->rg->drag();
        for (Boat* b : bots) {
            EXPECT_TRUE(b->isBot);
            EXPECT_TRUE(b->GetComponent<AIBoat>()) << group;
            EXPECT_FLOAT_EQ(b->rg->drag(), drag) << group << ": one hull for the group";
        }
        EXPECT_LE(drag, BoatBuilder::kDrag) << group;
        EXPECT_LT(drag, last) << group << " is no slicker than the group before";
        last = drag;
        Object::DestroyImmediate(root);
    }
}

// The race's dressing reaches the bots as it reaches the player's boat: every boat of a group is
// dressed through it once, when it is set up.
TEST_F(BotsPresetTest, EveryBotOfAGroupIsDressedThroughTheRacesDressing) {
    std::vector<Boat*> dressed;
    LevelBuilder::Dressing dressing;
    dressing.player = [](BoatLook&) { ADD_FAILURE() << "a bot group has no player"; };
    dressing.bot = [&](BoatLook& look) { dressed.push_back(look.boat()); };
    RegisterBotsPreset(dressing);
    GameObject* root = Resources::Instantiate("Difficulty/Normal");
    ASSERT_TRUE(root);
    std::vector<Boat*> bots = root->GetComponentsInChildren<Boat>();
    ASSERT_FALSE(bots.empty());
    EXPECT_TRUE(dressed.empty()) << "not before the boats are set up";
    Frames(3);
    std::sort(bots.begin(), bots.end());
    std::sort(dressed.begin(), dressed.end());
    EXPECT_EQ(dressed, bots);
}

}  // namespace
