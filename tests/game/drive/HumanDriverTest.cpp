// The human driver as a yardstick: on a straight with a gate of deadly blocks across the middle, a
// practised hand goes round it and a newcomer runs into it; one seed races the same way twice.
#include "game/drive/HumanDriver.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "game/core/Settings.hpp"
#include "game/drive/Autopilot.hpp"
#include "support/EngineFixture.hpp"
#include "support/ShippedAssetLinks.hpp"

using namespace engine;

namespace {

// The shipped assets through links, with a level list of one small level: 220 m of straight slide and,
// 130 m down, two deadly blocks side by side from 2.1 m left of the middle to 0.3 m right of it. The
// way through is on the right.
class HumanDriverTest : public testing_support::EngineTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        dir = testing_support::LinkShippedAssets("human", "stages.json");
        std::ofstream(dir / "resources" / "Stages" / "Gate.json") << R"({"kind": "Level",
            "track": {"width": 7, "pitch": 4, "pieces": [{"type": "straight", "length": 260}]},
            "start": {"at": 0}, "finish": {"at": 220},
            "objects": [{"kind": "deadly", "at": 130, "x": -1.5}, {"kind": "deadly", "at": 130, "x": -0.3}]})";
        std::ofstream(dir / "stages.json") << R"({"stagesPacks": [{"name": "Main", "stageData": [
            {"stageNumber": 1, "path": "Assets/Resources/Stages/Gate.json"}]}]})";
        Resources::SetRoot(dir.string());
        PlayerPrefs::Close();
        PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        Resources::SetRoot("");
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    static AutopilotReport Race(float skill, uint32_t seed) {
        testing_support::ResetEngine();
        PlayerPrefs::DeleteAll();
        AutopilotOptions o;
        o.seed = seed;
        o.level = "Stages/Gate";
        o.driver = AutopilotOptions::Driver::Human;
        o.skill = skill;
        o.timeLimit = 60;
        return RunAutopilot(o);
    }
    static const AutopilotReport::BoatEntry* Me(const AutopilotReport& r) {
        for (const AutopilotReport::BoatEntry& b : r.boats)
            if (!b.bot) return &b;
        return nullptr;
    }
};

}  // namespace

TEST_F(HumanDriverTest, APractisedHandPassesTheGateANewcomerHits) {
    int newcomerHits = 0;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        const AutopilotReport good = Race(0.9f, seed);
        EXPECT_EQ(good.result, "win") << "skill 0.9, seed " << seed << ": " << good.Summary();
        const AutopilotReport poor = Race(0.1f, seed);
        ASSERT_TRUE(poor.ended()) << poor.Summary() << " " << poor.error;
        const AutopilotReport::BoatEntry* me = Me(poor);
        ASSERT_TRUE(me);
        // At the gate, 130 m down: not before, not after.
        if (poor.result == "fail" && me->cause == "deadly" && me->z > 120 && me->z < 135) ++newcomerHits;
    }
    EXPECT_GE(newcomerHits, 3) << "of 4 seeds, skill 0.1 hit the gate";
}

TEST_F(HumanDriverTest, SameSeedSameRace) {
    const AutopilotReport first = Race(0.5f, 3);
    ASSERT_TRUE(first.ended()) << first.Summary() << " " << first.error;
    EXPECT_EQ(first.ToJson(false), Race(0.5f, 3).ToJson(false));
}

// The traits run from a newcomer's to a practised player's, as the model describes them.
TEST(HumanDriverTraits, SkillShortensTheReactionAndLengthensTheLookAhead) {
    const HumanDriver::Traits newcomer = HumanDriver::TraitsFor(0), practised = HumanDriver::TraitsFor(1);
    EXPECT_FLOAT_EQ(newcomer.reaction, 0.45f);
    EXPECT_FLOAT_EQ(practised.reaction, 0.15f);
    EXPECT_LT(newcomer.lookAhead, practised.lookAhead);
    EXPECT_GT(newcomer.misjudge, practised.misjudge);
    EXPECT_GT(newcomer.aimError, practised.aimError);
    // Outside 0 to 1 a skill is taken at its end.
    EXPECT_FLOAT_EQ(HumanDriver::TraitsFor(-2).reaction, newcomer.reaction);
    EXPECT_FLOAT_EQ(HumanDriver::TraitsFor(7).reaction, practised.reaction);
}
