// Nobody is trapped: whatever holds the finger (the autopilot, nobody, a plain line-keeper), a race
// ends in time, on every shipped level and on a level with a bouncer across the middle of every
// straight, where a boat that keeps to the middle is thrown back again and again until it is freed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "game/core/Settings.hpp"
#include "game/drive/Autopilot.hpp"
#include "support/EngineFixture.hpp"
#include "support/ShippedAssetLinks.hpp"

using namespace engine;
using Driver = AutopilotOptions::Driver;

namespace {

// Game seconds after which a race counts as stuck (the longest shipped level takes under two minutes
// with every rescue a resting finger needs).
constexpr float kTimeLimit = 150;

AutopilotReport Race(const std::string& level, Driver driver, uint32_t seed) {
    testing_support::FreshRace();
    AutopilotOptions o;
    o.seed = seed;
    o.level = level;
    o.driver = driver;
    o.timeLimit = kTimeLimit;
    return RunAutopilot(o);
}

struct DriverCase {
    std::string level;
    Driver driver;
};

class ShippedDriverRace : public testing_support::EngineTest, public testing::WithParamInterface<DriverCase> {
protected:
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        EngineTest::TearDown();
    }
};

std::vector<DriverCase> ShippedCases() {
    std::vector<DriverCase> cases;
    for (const std::string& level : RaceableLevels())
        for (Driver d : {Driver::None, Driver::Center})
            cases.push_back({level, d});
    return cases;
}

std::string CaseName(const testing::TestParamInfo<DriverCase>& info) {
    std::string name = info.param.level.substr(info.param.level.find_last_of('/') + 1);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + AutopilotOptions::DriverName(info.param.driver);
}

}  // namespace

// The autopilot's races on the shipped levels are PackRaceTest's; these are the other drivers'.
TEST_P(ShippedDriverRace, EndsInTime) {
    const AutopilotReport r = Race(GetParam().level, GetParam().driver, 3);
    std::printf("%-16s %-9s %-7s place %d, %.1f s\n", GetParam().level.c_str(),
                AutopilotOptions::DriverName(GetParam().driver), r.result.c_str(), r.place, r.race_time);
    EXPECT_TRUE(r.ended()) << r.Summary() << " " << r.error;
}

INSTANTIATE_TEST_SUITE_P(, ShippedDriverRace, testing::ValuesIn(ShippedCases()), CaseName);

namespace {

// The shipped assets seen through links, with one more level in the pack: a course of straights,
// slopes and bends with a bouncer across the middle of every straight and slope, and a full field.
class TrappedRace : public testing_support::EngineTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        dir = testing_support::LinkShippedAssets("trapped", "stages.json");
        std::ofstream(dir / "resources" / "Stages" / "Trapped.json") << kLevel;
        std::ofstream(dir / "stages.json") << R"({"stagesPacks": [{"name": "Main", "stageData": [
            {"stageNumber": 1, "path": "Assets/Resources/Stages/Trapped.json"}]}]})";
        Resources::SetRoot(dir.string());
    }
    void TearDown() override {
        Resources::SetRoot("");
        std::filesystem::remove_all(dir);
        PlayerPrefs::DeleteAll();
        EngineTest::TearDown();
    }
    static constexpr const char* kLevel = R"({"kind": "Level",
        "track": {"width": 7.5, "pitch": 5, "pieces": [
            {"type": "straight", "length": 60}, {"type": "slope", "angle": 12, "length": 40},
            {"type": "bend", "turn": "right", "angle": 30, "length": 60},
            {"type": "straight", "length": 50}, {"type": "bend", "turn": "left", "angle": 40, "length": 80},
            {"type": "slope", "angle": 6, "length": 40}, {"type": "straight", "length": 80}]},
        "start": {"at": 0}, "finish": {"at": 400},
        "objects": [{"kind": "bouncer", "at": 45, "x": 0}, {"kind": "bouncer", "at": 80, "x": 0},
                    {"kind": "bouncer", "at": 185, "x": 0}, {"kind": "bouncer", "at": 310, "x": 0},
                    {"kind": "bouncer", "at": 370, "x": 0}],
        "bots": [{"at": 8, "x": -2}, {"at": 8, "x": 2}, {"at": 16, "x": -2}, {"at": 16, "x": 2},
                 {"at": 24, "x": -2}, {"at": 24, "x": 2}, {"at": 32, "x": 0}]})";
};

}  // namespace

TEST_F(TrappedRace, EveryDriverFinishes) {
    for (Driver d : {Driver::Autopilot, Driver::None, Driver::Center})
        for (uint32_t seed : {2u, 9u}) {
            const AutopilotReport r = Race("Stages/Trapped", d, seed);
            std::printf("%-9s seed %u: %s, place %d, %.1f s\n", AutopilotOptions::DriverName(d), seed,
                        r.result.c_str(), r.place, r.race_time);
            // Bouncers never kill: the race is won, however slowly.
            EXPECT_EQ(r.result, "win") << AutopilotOptions::DriverName(d) << " seed " << seed << ": "
                                       << r.Summary() << " " << r.error;
        }
}
