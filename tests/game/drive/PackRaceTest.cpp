// Every shipped level raced to its end by the autopilot with a fixed seed: a race must end in a win
// or a loss, never with a boat stuck on the course or the clock running out.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/drive/Autopilot.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// One case per level, so ctest spreads the pack over its workers and a failure names its level.
class PackRaceTest : public testing_support::EmptyStoreTest,
                     public testing::WithParamInterface<std::string> {};

std::string CaseName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

}  // namespace

TEST(PackRaceList, ThePackHoldsTheShippedLevels) {
    EXPECT_GE(RaceableLevels().size(), 15u);
}

TEST_P(PackRaceTest, EndsWithTheAutopilot) {
    const std::string& level = GetParam();
    AutopilotOptions o;
    o.seed = 1;
    o.level = level;
    // The longest level takes about a minute; twice that is a boat going nowhere.
    o.timeLimit = 150;
    AutopilotReport r = RunAutopilot(o);
    std::printf("%-16s %-7s place %d of %zu, %.1f s\n", level.c_str(), r.result.c_str(), r.place,
                r.boats.size(), r.race_time);
    EXPECT_TRUE(r.ended()) << level << ": " << r.result << " " << r.error;
    // The pack is beatable: the autopilot, no better than a careful player, wins the opening level.
    if (level == RaceableLevels().front()) {
        EXPECT_EQ(r.result, "win") << level;
    }
}

// No prefix, so the cases read PackRaceTest.EndsWithTheAutopilot/<level> (the sanitizer run skips them).
INSTANTIATE_TEST_SUITE_P(, PackRaceTest, testing::ValuesIn(RaceableLevels()), CaseName);
