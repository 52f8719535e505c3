#include "game/content/Autopilot.hpp"

#include <gtest/gtest.h>

#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class AutopilotTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Tweens::Reset();
        PlayerPrefs::Close();
        PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        Tweens::Reset();
        PlayerPrefs::DeleteAll();
        EngineTest::TearDown();
    }
    AutopilotReport Run(uint32_t seed) {
        testing_support::ResetEngine();
        Tweens::Reset();
        PlayerPrefs::DeleteAll();
        AutopilotOptions o;
        o.seed = seed;
        o.level = "Stages/Stage 1";
        return RunAutopilot(o);
    }
};

}  // namespace

TEST_F(AutopilotTest, SameSeedSameRace) {
    AutopilotReport first = Run(7);
    ASSERT_TRUE(first.ended()) << first.ToJson() << " " << first.error;
    EXPECT_EQ(first.level, "Stages/Stage 1");
    EXPECT_EQ(first.level_number, 1);
    EXPECT_GT(first.boats.size(), 1u);
    EXPECT_GT(first.race_time, 10);
    EXPECT_EQ(first.stored_level, first.result == "win" ? 2 : 1);
    AutopilotReport second = Run(7);
    EXPECT_EQ(first.ToJson(false), second.ToJson(false));
    EXPECT_EQ(first.stored_level, second.stored_level);
}

TEST_F(AutopilotTest, AWinStoresTheNextLevel) {
    // The first of a few fixed seeds that wins (each one always races the same way).
    for (uint32_t seed : {7u, 11u, 3u, 1u}) {
        AutopilotReport r = Run(seed);
        if (r.result != "win") continue;
        EXPECT_GE(r.place, 1);
        EXPECT_EQ(r.stored_level, 2);
        EXPECT_EQ(r.coins_after, r.coins_before);
        return;
    }
    FAIL() << "the autopilot won none of its races on Stage 1";
}

// One process racing level after level (as `flume simulate` does): what a race leaves behind (the clock,
// the fixed-step phase, slow motion, the objects that outlive a scene) must not reach the next one, so the
// same seed races the same way each time. Only the store is the player's to keep; it starts empty here.
TEST_F(AutopilotTest, SameSeedSameRaceAfterOtherRacesInOneProcess) {
    auto race = [](const char* level) {
        PlayerPrefs::DeleteAll();
        AutopilotOptions o;
        o.seed = 7;
        o.level = level;
        return RunAutopilot(o).ToJson(false);
    };
    const std::string first = race("Stages/Stage 5");
    race("Stages/Stage 1");
    EXPECT_EQ(race("Stages/Stage 5"), first);
    EXPECT_EQ(race("Stages/Stage 5"), first);
}
