/*
 * Runs the level validator on level texts, on files and through its command entry point, and
 * checks that it tells problems, which fail a level, from warnings, which do not. Most cases start
 * from one sound level assembled by Level and WithBots and break it in a single way; a shared
 * parameterized test then looks for the file name and field path in the report. The ScratchFolder
 * tests write real files, run the command on them and judge its exit code and captured output.
 * Other tests check the shipped levels and the example in the format's header.
 */
#include "game/levels/LevelValidator.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/platform/DataReader.hpp"

using engine::DataReader;

namespace {

// Without FLUME_ASSETS the folder is relative to the working directory, so the tests that use it
// depend on where they are run from.
std::string Assets() {
    const char* dir = std::getenv("FLUME_ASSETS");
    return dir ? dir : "assets";
}

// A sound level that each case breaks in one way.
std::string Level(const std::string& pieces, const std::string& finish, const std::string& objects) {
    // The finish text has to bring its own trailing comma, as kFinish does; an empty string then
    // leaves the field out and the JSON stays valid.
    return R"({"kind": "Level", "track": {"width": 7, "pieces": [)" + pieces + R"(]}, "start": {"at": 4},)" +
           finish + R"("objects": [)" + objects + "]}";
}
// These pieces add up to 100 + 60 + 100 = 260 m. The finish at 240 fits on them, while the cases
// that use 300 and 400 lie past the end.
const std::string kPieces = R"({"type": "straight", "length": 100}, {"type": "bend", "turn": "left",
    "angle": 30, "length": 60}, {"type": "straight", "length": 100})";
const std::string kFinish = R"("finish": {"at": 240},)";
// The sound level with these bot start places.
std::string WithBots(const std::string& bots) {
    std::string level = Level(kPieces, kFinish, "");
    // Drops the closing brace so that the bots can be appended as one more field; the brace is put
    // back at the end.
    level.pop_back();
    return level + R"(, "bots": [)" + bots + "]}";
}

struct Broken {
    const char* what;
    std::string text;
    const char* field;  // a field path that the report must name
};

// Holds no state of its own; it exists so that both groups of cases, Levels and Limits, run
// through the same test body.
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
    // Every case has to be valid JSON: the fault lies in the level's content, and a text that does
    // not parse would stop here before reaching the validator.
    ASSERT_TRUE(data);
    LevelCheck check = LevelValidator::Check(*data, "Stages/broken");
    ASSERT_FALSE(check.ok()) << GetParam().what;
    bool named = false;
    for (const std::string& p : check.problems) {
        EXPECT_NE(p.find("broken.json"), std::string::npos) << p;
        // A broken level may give several problems. Each has to name the file, but one naming the
        // field is enough. The search is for a plain substring, so "finish" would also be found in
        // a report on "finish.at".
        named = named || p.find(GetParam().field) != std::string::npos;
    }
    EXPECT_TRUE(named) << GetParam().what << ": " << check.problems.front();
}

// The slide is 7 wide, so x = 9 is beyond its edge at 3.5. The three obstacles, 2.2 wide and
// centred on -2, 0 and 2, cover -3.1 to 3.1 without a gap; the 0.3 m offset of the last one does
// not open a way through. The sharp bend turns 40 degrees in 30 m, a radius of about 43 m, against
// about 115 m in kPieces. The overlapping bots are about 0.71 m from the player's start at 4 and
// about 0.78 m from each other.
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
               "objects[0].x"},
        Broken{"bend too sharp to be carried round",
               Level(R"({"type": "straight", "length": 50}, {"type": "bend", "turn": "right", "angle": 40,
                        "length": 30}, {"type": "straight", "length": 100})",
                     R"("finish": {"at": 170},)", ""),
               "track.pieces[1].angle"},
        Broken{"bot overlapping the player at the line",
               WithBots(R"({"at": 12, "x": -2}, {"at": 4.5, "x": 0.5})"), "bots[1].at"},
        Broken{"two bots overlapping at the line",
               WithBots(R"({"at": 12, "x": -2}, {"at": 12.6, "x": -1.5})"), "bots[1].at"}));

// Boats starting near each other race fairly (no punch lands in the first moments of a race): the level
// passes, with a warning that names the bot.
TEST(LevelValidatorTest, BotsStartingNearThePlayerAreWarnedAboutNotRefused) {
    // The player starts at 4 in the middle. The warned pairs are 1.5 m apart or about 1.41 m, from
    // one metre along and one across, while 3 m gives no warning. Compare the overlap cases above,
    // under 0.8 m, which are refused.
    struct Case {
        const char* what;
        std::string bots;
        const char* field;  // the bot the warning names; none when there is nothing to warn about
    } cases[] = {
        {"a bot 1.5 m ahead of the player", R"({"at": 5.5, "x": 0})", "bots[0].at"},
        {"a bot beside the player", R"({"at": 12, "x": -2}, {"at": 5, "x": 1})", "bots[1].at"},
        {"two bots side by side", R"({"at": 12, "x": -2}, {"at": 13, "x": -1})", "bots[1].at"},
        {"a bot 3 m from the player", R"({"at": 7, "x": 0})", nullptr},
    };
    for (const Case& c : cases) {
        auto data = DataReader::FromString(WithBots(c.bots), "near.json");
        ASSERT_TRUE(data);
        LevelCheck check = LevelValidator::Check(*data, "Stages/near");
        EXPECT_TRUE(check.ok()) << c.what << ": " << (check.problems.empty() ? "" : check.problems.front());
        if (!c.field) {
            // The streamed message is evaluated only when the check fails, and then the list has
            // an entry, so front() is not called on an empty list.
            EXPECT_TRUE(check.warnings.empty()) << c.what << ": " << check.warnings.front();
            continue;
        }
        ASSERT_EQ(check.warnings.size(), 1u) << c.what;
        EXPECT_NE(check.warnings[0].find("near.json"), std::string::npos) << check.warnings[0];
        EXPECT_NE(check.warnings[0].find(c.field), std::string::npos) << check.warnings[0];
    }
}

// The example at the top of the level format's own description is a level the game takes.
TEST(LevelValidatorTest, TheFormatsOwnExamplePasses) {
    // Reads the header from the source tree, so the documented example is tested as it is written
    // there. Rewording its first line or moving its "points" line changes what this loop collects.
    std::ifstream header(std::filesystem::path(FLUME_SOURCE_ASSETS) / ".." / "game" / "levels" /
                         "LevelData.hpp");
    ASSERT_TRUE(header);
    std::string line, example;
    bool in = false;
    while (std::getline(header, line)) {
        if (line.find("{ \"kind\": \"Level\"") != std::string::npos) in = true;
        if (!in) continue;
        // Cuts the two characters of the comment marker. The min keeps substr from throwing on a
        // line shorter than that.
        example += line.substr(std::min(line.size(), size_t{2})) + "\n";
        // The example ends with its spawn group's points.
        if (line.find("\"points\"") != std::string::npos) break;
    }
    ASSERT_FALSE(example.empty());
    auto data = DataReader::FromString(example, "LevelData.hpp example");
    ASSERT_TRUE(data) << example;
    LevelCheck check = LevelValidator::Check(*data, "Stages/example");
    EXPECT_TRUE(check.ok()) << (check.problems.empty() ? "" : check.problems.front()) << "\n" << example;
    EXPECT_EQ(check.warnings.size(), 1u) << "its bot starts 2.8 m from the player";
}

TEST(LevelValidatorTest, EveryShippedLevelIsPlayable) {
    std::vector<std::string> problems;
    std::vector<std::string> files = LevelValidator::ShippedLevels(Assets(), &problems);
    // Trouble in listing the levels is checked before the levels themselves, and the minimum count
    // keeps an empty or shortened list from passing with nothing tested.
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

namespace {

// Joins the copies with commas and leaves none at the end, as a JSON array requires: two copies of
// x give "x, x", and zero copies give an empty string.
std::string Repeat(const std::string& item, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += (i ? ", " : "") + item;
    return out;
}

// A scratch folder, removed with the fixture.
class ScratchFolder : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and the test name keep test runs going on at the same time out of each
        // other's folders. Clearing the folder first removes what an interrupted run with the same
        // id may have left.
        dir = std::filesystem::temp_directory_path() /
              ("flume-validate-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Creates the folders in between as well, so a name such as "resources/Stages/Stage 1.json"
    // works, and returns the full path, which the command's output is later searched for.
    std::string Write(const std::string& name, const std::string& text) {
        std::filesystem::path p = dir / name;
        std::filesystem::create_directories(p.parent_path());
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return p.string();
    }
    // `flume validate` on these files: its exit code, and what it printed.
    int Validate(const std::vector<std::string>& files, const std::string& assets, std::string& output) {
        // The command prints to a FILE, so a temporary one captures the text. It has to be rewound
        // before it is read back, and the system removes it on fclose. The text is appended to
        // output, so callers pass an empty string.
        std::FILE* out = std::tmpfile();
        int rc = LevelValidator::RunCommand(files, assets, out);
        std::rewind(out);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, out)) > 0)
            output.append(buf, n);
        std::fclose(out);
        return rc;
    }
};

}  // namespace

// What the builder could not build in bounded memory, and a level that could never end.
INSTANTIATE_TEST_SUITE_P(
    Limits, LevelValidatorCases,
    ::testing::Values(
        Broken{"tile length of a millimetre",
               R"({"kind": "Level", "track": {"width": 7, "pieces": [{"type": "straight", "length": 300}]},
                   "tiles": {"length": 0.001}, "start": {"at": 4}, "finish": {"at": 200}})",
               "tiles.length"},
        Broken{"a 10 km course",
               Level(Repeat(R"({"type": "straight", "length": 5000})", 2), R"("finish": {"at": 9000},)", ""),
               "track.pieces"},
        Broken{"too many pieces",
               Level(Repeat(R"({"type": "straight", "length": 5})", 201), R"("finish": {"at": 900},)", ""),
               "track.pieces"},
        Broken{"too many objects", Level(kPieces, kFinish, Repeat(R"({"kind": "key", "at": 50})", 1001)),
               "objects"},
        Broken{"a finish with no place", Level(kPieces, R"("finish": {},)", ""), "finish.at"},
        Broken{"a finish before the start", Level(kPieces, R"("finish": {"at": 2},)", ""), "finish.at"}));

// Numbers no float holds, pipes, courses so long a float step stalls, nesting: every one a message
// naming the file, exit code 1, and quickly.
TEST_F(ScratchFolder, HostileFilesAreProblemsNotCrashesOrHangs) {
    // 1e999 is beyond even a double, and 3.4e38 is just under the largest float. The 3400 pieces
    // make 17,000,000 m, above 2^24 = 16,777,216, where neighbouring floats are 2 apart and adding
    // 1 may change nothing. The deep file nests 100,000 arrays, and the cut one ends after 60
    // characters.
    std::vector<std::string> files = {
        Write("overflow.json", R"({"kind": "Level", "track": {"width": 1e999, "pieces": []}})"),
        Write("huge.json", Level(kPieces, R"("finish": {"at": 3.4e38},)", "")),
        Write("endless.json", Level(Repeat(R"({"type": "straight", "length": 5000})", 3400),
                                    R"("finish": {"at": 17000000},)", "")),
        Write("deep.json", std::string(100000, '[') + std::string(100000, ']')),
        Write("cut.json", Level(kPieces, kFinish, "").substr(0, 60)),
    };
    const std::string pipe = (dir / "pipe.json").string();
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so
    // the validator has to look at the kind of file before it opens it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    files.push_back(pipe);
    files.push_back(dir.string());  // a folder
    std::string output;
    EXPECT_EQ(Validate(files, Assets(), output), 1);
    for (const std::string& file : files)
        EXPECT_NE(output.find("FAIL " + file), std::string::npos) << file << "\n" << output;
    EXPECT_NE(output.find("not a regular file"), std::string::npos) << output;
    // Five written files, the pipe and the folder make seven; one bad file must not keep the rest
    // from being checked.
    EXPECT_NE(output.find("7 levels, 7 with problems"), std::string::npos) << output;
}

// The game plays the first pack of stages.json: a list that parses but names nothing playable
// leaves the game with nothing to play, whatever level files lie in the folder.
TEST_F(ScratchFolder, AListWithNoPlayableLevelFails) {
    // This level is sound and present for every list below, so each failure has to come from the
    // list itself.
    Write("resources/Stages/Stage 1.json", Level(kPieces, kFinish, ""));
    // In order: no packs, a pack without levels, a path with no Resources folder in it, a path to
    // a file that does not exist, and an object without the expected field.
    const char* lists[] = {
        R"({"stagesPacks": []})",
        R"({"stagesPacks": [{"name": "Main", "stageData": []}]})",
        R"({"stagesPacks": [{"name": "Main", "stageData": [{"stageNumber": 1, "path": "Stages/Stage 1"}]}]})",
        R"({"stagesPacks": [{"name": "Main", "stageData": [{"stageNumber": 1,
             "path": "Assets/Resources/Stages/Missing.json"}]}]})",
        R"({"levels": ["Stage 1"]})",
    };
    for (const char* list : lists) {
        Write("stages.json", list);
        std::string output;
        // With no files given, the command takes its levels from stages.json in the assets folder.
        EXPECT_EQ(Validate({}, dir.string(), output), 1) << list << "\n" << output;
        EXPECT_NE(output.find("stages.json"), std::string::npos) << output;
    }
    // The same folder passes once the list names the level by its full path, which shows that the
    // failures above were not caused by the level file.
    Write("stages.json", R"({"stagesPacks": [{"name": "Main", "stageData": [{"stageNumber": 1,
                               "path": "Assets/Resources/Stages/Stage 1.json"}]}]})");
    std::string output;
    EXPECT_EQ(Validate({}, dir.string(), output), 0) << output;
}
