// The level reader, the validator and the other data readers on hostile variations of the shipped
// files: never a crash, a hang or unbounded memory; a level that is accepted stays inside the limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/platform/DataReader.hpp"
#include "game/core/Settings.hpp"
#include "game/levels/LevelData.hpp"
#include "game/levels/LevelValidator.hpp"
#include "support/Fuzz.hpp"

using engine::DataReader;

namespace {

// Without FLUME_ASSETS the folder is the relative "assets", so the test then depends on the
// working directory it is started from.
std::string Assets() {
    const char* dir = std::getenv("FLUME_ASSETS");
    return dir ? dir : "assets";
}

// A file that cannot be opened yields an empty string rather than an error; the seed check in the
// test turns that into a failure.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class LevelReaderFuzz : public ::testing::Test {
protected:
    // The log level is shared by the whole process, so the one in force is kept before logging is
    // switched off, and TearDown puts it back for later tests.
    void SetUp() override {
        level_ = engine::Log::GetLevel();
        engine::Log::SetLevel(engine::Log::Level::Off);
    }
    void TearDown() override { engine::Log::SetLevel(level_); }
    engine::Log::Level level_ = engine::Log::Level::Info;
};

}  // namespace

TEST_F(LevelReaderFuzz, SurvivesHostileFiles) {
    std::vector<std::string> seeds;
    for (const char* name : {"Stage 1", "Stage 9", "Stage 18"})
        seeds.push_back(Slurp(Assets() + "/resources/Stages/" + name + ".json"));
    seeds.push_back(Slurp(Assets() + "/stages.json"));
    seeds.push_back(Slurp(Assets() + "/settings.json"));
    for (const std::string& s : seeds)
        ASSERT_FALSE(s.empty()) << "missing seed files under " << Assets();

    // The seed is fixed so that a failing case number can be looked for again in another run.
    testing_support::Fuzzer fuzz(20261225);
    int accepted = 0;
    const int runs = testing_support::ForAWhile(3.0, 20000, [&](int i) {
        const std::string text = fuzz.Mutate(seeds);
        std::optional<DataReader> data = DataReader::FromString(text, "fuzz.json");
        // Text that does not parse gives the readers nothing to work on, so the case ends here.
        if (!data) return;
        std::vector<std::string> problems;
        std::optional<LevelData> level = LevelData::Read(*data, "Stages/fuzz", &problems);
        if (level) {
            ++accepted;
            // Problems and acceptance exclude each other: an accepted level has an empty list, a
            // rejected one at least one entry.
            EXPECT_TRUE(problems.empty()) << "case " << i;
            EXPECT_LE(level->pieces.size(), static_cast<size_t>(LevelData::kMaxPieces)) << "case " << i;
            EXPECT_LE(level->path.length(), LevelData::kMaxCourseLength + 1) << "case " << i;
            EXPECT_LE(level->objects.size(), static_cast<size_t>(LevelData::kMaxObjects)) << "case " << i;
            EXPECT_LE(level->bots.size(), static_cast<size_t>(LevelData::kMaxBots)) << "case " << i;
            EXPECT_LE(level->TileCount(), 1000) << "case " << i;
        } else {
            EXPECT_FALSE(problems.empty()) << "case " << i << ": rejected without a reason";
        }
        // Both run on rejected levels too, and their results are dropped: here they only have to
        // return.
        LevelValidator::Check(*data, "Stages/fuzz");
        HC::Core::Settings::FromData(*data);
    });
    // Keeps the test from passing when hardly any variation was tried.
    EXPECT_GT(runs, 100);
    // Some variations keep the level sound, so the accepted path is exercised too.
    EXPECT_GT(accepted, 0) << runs << " runs";
}
