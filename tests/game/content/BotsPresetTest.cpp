// The bot groups of the difficulty table: each builds its boats with drivers, and the harder the group
// the slicker its hulls (less drag: the same throttle carries a bot to a higher top speed), the easiest
// on the player's own hull.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/ai/AIBoat.hpp"
#include "game/builders/BoatBuilder.hpp"
#include "game/builders/RaceScene.hpp"
#include "game/content/RaceScreens.hpp"
#include "game/race/Boat.hpp"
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

}  // namespace
