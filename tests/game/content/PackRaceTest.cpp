// Every shipped level raced to its end by the autopilot with a fixed seed: a race must end in a win
// or a loss, never with a boat stuck on the course or the clock running out.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/content/Autopilot.hpp"
#include "game/levels/StageManager.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

std::vector<std::string> ShippedLevels() {
    std::vector<std::string> names;
    if (auto packs = Resources::LoadAsset("stages.json"))
        for (const DataReader& pack : packs->Items("stagesPacks"))
            for (const DataReader& stage : pack.Items("stageData"))
                names.push_back(HC::Core::StageManager::ResourceName(stage.GetString("path", "")));
    return names;
}

}  // namespace

TEST(PackRaceTest, EveryShippedLevelEndsWithTheAutopilot) {
    const std::vector<std::string> levels = ShippedLevels();
    ASSERT_GE(levels.size(), 15u);
    int wins = 0;
    for (const std::string& level : levels) {
        testing_support::ResetEngine();
        Tweens::Reset();
        PlayerPrefs::Close();
        PlayerPrefs::DeleteAll();
        AutopilotOptions o;
        o.seed = 1;
        o.level = level;
        // The longest level takes about a minute; twice that is a boat going nowhere.
        o.timeLimit = 150;
        AutopilotReport r = RunAutopilot(o);
        std::printf("%-16s %-7s place %d of %zu, %.1f s\n", level.c_str(), r.result.c_str(), r.place,
                    r.boats.size(), r.race_time);
        EXPECT_TRUE(r.ended()) << level << ": " << r.result << " " << r.error;
        wins += r.result == "win" ? 1 : 0;
    }
    // The pack is beatable: the autopilot, no better than a careful player, wins some of it.
    EXPECT_GT(wins, 0);
    testing_support::ResetEngine();
    Tweens::Reset();
    PlayerPrefs::DeleteAll();
}
