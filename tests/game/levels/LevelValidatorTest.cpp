#include "game/levels/LevelValidator.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/DataReader.hpp"

using engine::DataReader;

namespace {

std::string Assets() {
    const char* dir = std::getenv("FLUME_ASSETS");
    return dir ? dir : "assets";
}

// A sound level that each case breaks in one way.
std::string Level(const std::string& pieces, const std::string& finish, const std::string& objects) {
    return R"({"kind": "Level", "track": {"width": 7, "pieces": [)" + pieces + R"(]}, "start": {"at": 4},)" +
           finish + R"("objects": [)" + objects + "]}";
}
const std::string kPieces = R"({"type": "straight", "length": 100}, {"type": "bend", "turn": "left",
    "angle": 30, "length": 60}, {"type": "straight", "length": 100})";
const std::string kFinish = R"("finish": {"at": 240},)";

struct Broken {
    const char* what;
    std::string text;
    const char* field;  // a field path that the report must name
};

class LevelValidatorCases : public ::testing::TestWithParam<Broken> {};

}  // namespace

TEST(LevelValidatorTest, ASoundLevelPasses) {
    auto data = DataReader::FromString(Level(kPieces, kFinish,
                                             R"({"kind": "deadly", "at": 120, "x": -2},
                                                {"kind": "bouncer", "at": 120, "x": 2})"),
                                       "good.json");
    ASSERT_TRUE(data);
    LevelCheck check = LevelValidator::Check(*data, "Stages/good");
    EXPECT_TRUE(check.ok()) << (check.problems.empty() ? "" : check.problems.front());
}

TEST_P(LevelValidatorCases, ReportsTheFileAndField) {
    auto data = DataReader::FromString(GetParam().text, "broken.json");
    ASSERT_TRUE(data);
    LevelCheck check = LevelValidator::Check(*data, "Stages/broken");
    ASSERT_FALSE(check.ok()) << GetParam().what;
    bool named = false;
    for (const std::string& p : check.problems) {
        EXPECT_NE(p.find("broken.json"), std::string::npos) << p;
        named = named || p.find(GetParam().field) != std::string::npos;
    }
    EXPECT_TRUE(named) << GetParam().what << ": " << check.problems.front();
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelValidatorCases,
    ::testing::Values(
        Broken{"unknown kind", Level(kPieces, kFinish, R"({"kind": "shark", "at": 50})"), "objects[0].kind"},
        Broken{"object off the slide", Level(kPieces, kFinish, R"({"kind": "buoy", "at": 50, "x": 9})"),
               "objects[0].x"},
        Broken{"object past the end", Level(kPieces, kFinish, R"({"kind": "key", "at": 400})"),
               "objects[0].at"},
        Broken{"no finish", Level(kPieces, "", ""), "finish"},
        Broken{"finish past the end", Level(kPieces, R"("finish": {"at": 300},)", ""), "finish.at"},
        Broken{"course turns back",
               Level(R"({"type": "straight", "length": 50}, {"type": "bend", "turn": "right", "angle": 120,
                        "length": 80}, {"type": "straight", "length": 60})",
                     R"("finish": {"at": 180},)", ""),
               "track.pieces[1].angle"},
        Broken{"climb before the finish",
               Level(R"({"type": "straight", "length": 50}, {"type": "slope", "angle": -20, "length": 40},
                        {"type": "straight", "length": 60})",
                     R"("finish": {"at": 140},)", ""),
               "track.pieces[1].angle"},
        Broken{"obstacles wall off the slide",
               Level(kPieces, kFinish,
                     R"({"kind": "deadly", "at": 80, "x": -2, "size": [2.2, 1, 1]},
                        {"kind": "deadly", "at": 80, "x": 0, "size": [2.2, 1, 1]},
                        {"kind": "bouncer", "at": 80.3, "x": 2, "size": [2.2, 1, 1]})"),
               "objects[0].x"}));

TEST(LevelValidatorTest, EveryShippedLevelIsPlayable) {
    std::vector<std::string> problems;
    std::vector<std::string> files = LevelValidator::ShippedLevels(Assets(), &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_GE(files.size(), 15u);
    for (const std::string& file : files) {
        LevelCheck check = LevelValidator::CheckFile(file);
        EXPECT_TRUE(check.ok()) << check.problems.front();
    }
}

TEST(LevelValidatorTest, AFileThatCannotBeReadIsOneProblem) {
    LevelCheck check = LevelValidator::CheckFile("/nonexistent/Stage 0.json");
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_NE(check.problems[0].find("Stage 0.json"), std::string::npos);
}
