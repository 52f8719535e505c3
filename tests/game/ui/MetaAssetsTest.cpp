// The meta layer's data files: each problem named by file and field (duplicated steps, negative prices,
// prizes and chances, chances adding up to nothing), by the game as it reads them and by `flume
// validate`, and the game playing on with the sound part.
#include "game/ui/MetaAssets.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/platform/Resources.hpp"
#include "game/ui/RewardRules.hpp"

using namespace engine;

namespace {

// Gives each test an empty directory of its own, so broken files can be written under the shipped
// names without touching the real ones.
class MetaAssetsTest : public testing::Test {
protected:
    std::string dir_;
    void SetUp() override {
        // mkdtemp replaces the six X characters in place and so needs a writable buffer, which
        // pattern.data() gives; dir_ takes the finished path only once the call has succeeded.
        std::string pattern = (std::filesystem::temp_directory_path() / "flume-meta-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The temporary stream is closed at the end of the statement, so the text is complete before a
    // later call reads the file. A file that is already there is replaced.
    void Write(const std::string& file, const std::string& text) { std::ofstream(dir_ + "/" + file) << text; }
};

// Closes each line with a newline, so one search covers the whole report, and an empty list gives
// an empty string, which is how a sound file is recognised.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

// The last seven sectors of a wheel with the closing brackets. A test puts an opening with one
// sector and a comma in front, which makes up the eight prizes a wheel should list, so the first
// sector alone is at fault.
const char* kSectorsTail = R"({"name": "Gold50", "chance": 1, "count": 50},
    {"name": "Gold100", "chance": 1, "count": 100}, {"name": "Gold250", "chance": 1, "count": 250},
    {"name": "Ruby5", "chance": 1, "count": 5}, {"name": "Ruby10", "chance": 1, "count": 10},
    {"name": "Character", "chance": 1}, {"name": "Board", "chance": 1}]})";

}  // namespace

TEST_F(MetaAssetsTest, ShippedAssetsAreSound) {
    // The loop follows the list in Files(), so a file added there is checked here without a change
    // to the test.
    for (const std::string& file : MetaAssets::Files())
        EXPECT_EQ(Joined(MetaAssets::Check(Resources::Root(), file)), "") << file;
}

TEST_F(MetaAssetsTest, EachProblemIsNamedByFileAndField) {
    struct Case {
        const char* file;
        std::string text;
        const char* named;  // the field path the report names
        // A piece of the message and not the whole, so the words around it may change.
        const char* says;
    } cases[] = {
        {"rewards.json", R"({"afterWin": [{"step": "keys"}, {"step": "gift"}, {"step": "keys"}]})",
         "afterWin[2].step", "\"keys\" is listed already"},
        {"rewards.json", R"({"coinsByPlace": [100, -5]})", "coinsByPlace[1]", "from 0"},
        {"rewards.json", R"({"lossCoins": -1})", "lossCoins", "should be from 0"},
        {"wheel.json",
         std::string(R"({"sectors": [{"name": "Gold500", "chance": -2, "count": 500},)") + kSectorsTail,
         "sectors[0].chance", "should be 0 or more"},
        {"wheel.json",
         std::string(R"({"sectors": [{"name": "Gold500", "chance": 1, "count": -500},)") + kSectorsTail,
         "sectors[0].count", "a prize should be 0 or more"},
        {"wheel.json", R"({"sectors": [{"name": "Gold50", "chance": 0, "count": 50}]})", "sectors",
         "should list eight prizes"},
        {"wheel.json",
         R"({"sectors": [{"name": "A", "chance": 0}, {"name": "B", "chance": 0}, {"name": "C", "chance": 0},
            {"name": "D", "chance": 0}, {"name": "E", "chance": 0}, {"name": "F", "chance": 0},
            {"name": "G", "chance": 0}, {"name": "H", "chance": 0}]})",
         "sectors", "add up to nothing"},
        {"treasures.json", R"({"treasures": [{"name": "Gold Coins", "chance": -4, "count": [100, 301]},
            {"name": "Gems", "chance": 1, "count": [3, 9]}]})",
         "treasures[0].chance", "should be 0 or more"},
        {"treasures.json", R"({"treasures": [{"name": "Gems", "chance": 1, "count": [-3, 9]}]})",
         "treasures[0].count", "a prize should be 0 or more"},
        {"treasures.json", R"({"treasures": [{"name": "Gems", "chance": 1, "count": [9, 3]}]})",
         "treasures[0].count", "[lowest, highest]"},
        {"treasures.json", R"({"treasures": [{"name": "Gems", "chance": 1}, {"name": "Gems", "chance": 2}]})",
         "treasures[1].name", "listed already"},
        {"treasures.json",
         R"({"treasures": [{"name": "Gems", "chance": 0}, {"name": "Coins", "chance": 0}]})", "treasures",
         "add up to nothing"},
        {"upgrades.json", R"({"upgrades": [{"name": "A", "grades": [{"value": 1, "price": -150}]},
            {"name": "B", "grades": []}, {"name": "C", "autoPrice": true, "baseValue": 1, "gradePrice": 120, "maxLevel": 10}]})",
         "upgrades[0].grades[0].price", "should not be negative"},
        {"upgrades.json", R"({"upgrades": [{"name": "A", "grades": []}, {"name": "B", "grades": []},
            {"name": "C", "autoPrice": true, "baseValue": 1, "gradePrice": -120, "maxLevel": 10}]})",
         "upgrades[2].gradePrice", "should not be negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        // Cases for the same file write over each other, so the text under test is the one written
        // last.
        Write(c.file, c.text);
        const std::string said = Joined(MetaAssets::Check(dir_, c.file));
        // Three separate searches let the file, the field path and the wording stand in any order,
        // with other problems listed beside them.
        EXPECT_NE(said.find(c.file), std::string::npos) << said;
        EXPECT_NE(said.find(c.named), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
}

TEST_F(MetaAssetsTest, TheGameCarriesOnWithTheSoundPart) {
    // A duplicated after-win step is dropped, so no screen shows twice after one win.
    auto rewards = DataReader::FromString(
        R"({"afterWin": [{"step": "keys"}, {"step": "wheel", "every": 3}, {"step": "keys"}, {"step": "league"}]})",
        "rewards.json");
    ASSERT_TRUE(rewards);
    const RewardRules rules = RewardRules::Read(*rewards);
    std::vector<std::string> steps;
    for (const RewardRules::Step& s : rules.afterWin)
        steps.push_back(s.step);
    // The first "keys" keeps its place and the one at index 2 goes; the order of the others stays
    // as written.
    EXPECT_EQ(steps, (std::vector<std::string>{"keys", "wheel", "league"}));

    // A sector with a negative chance is never won; the other seven stand.
    auto wheel = DataReader::FromString(
        std::string(R"({"sectors": [{"name": "Gold500", "chance": -2, "count": -500},)") + kSectorsTail,
        "wheel.json");
    ASSERT_TRUE(wheel);
    const auto sectors = MetaAssets::ReadWheel(*wheel);
    // The bad sector stays in the list with its chance and count set to 0, so the other seven keep
    // their indices. The assertion also guards the indexing below.
    ASSERT_EQ(sectors.size(), 8u);
    EXPECT_EQ(sectors[0].chance, 0);
    EXPECT_EQ(sectors[0].count, 0);
    EXPECT_EQ(sectors[1].chance, 1);

    // A treasure with a negative chance is left out; the rest are drawn.
    auto treasures = DataReader::FromString(
        R"({"treasures": [{"name": "Gold Coins", "chance": -4, "count": [100, 301]}, {"name": "Gems", "chance": 1, "count": [3, 9]}]})",
        "treasures.json");
    ASSERT_TRUE(treasures);
    const auto kept = MetaAssets::ReadTreasures(*treasures);
    // This list does shrink, unlike the wheel's: Gems moves from index 1 to index 0.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, "Gems");
}

TEST_F(MetaAssetsTest, ValidateListsEachFileAndFailsOnAProblem) {
    // Both runs of the command work on copies of the listed files, so the damaged wheel.json is
    // the only difference between them. A listed name with a folder in it would need that folder
    // made first, as copy_file does not create it.
    for (const std::string& file : MetaAssets::Files())
        std::filesystem::copy_file(Resources::Root() + "/" + file, dir_ + "/" + file);
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    EXPECT_EQ(MetaAssets::RunCommand(dir_, out), 0);
    // open_memstream brings text and size up to date on a flush or close, so the stream has to be
    // closed before text is read. The buffer then belongs to the test, which releases it with
    // free.
    std::fclose(out);
    EXPECT_NE(std::string(text).find("ok   wheel.json"), std::string::npos) << text;
    std::free(text);

    Write("wheel.json",
          std::string(R"({"sectors": [{"name": "Gold500", "chance": -2, "count": 500},)") + kSectorsTail);
    // The same two variables serve again: the first buffer is already freed, and this stream
    // supplies a new one.
    out = open_memstream(&text, &size);
    EXPECT_EQ(MetaAssets::RunCommand(dir_, out), 1);
    std::fclose(out);
    // Copied before the buffer is freed, because the checks and their failure messages still need
    // the text.
    const std::string said = text;
    std::free(text);
    EXPECT_NE(said.find("FAIL wheel.json"), std::string::npos) << said;
    EXPECT_NE(said.find("sectors[0].chance"), std::string::npos) << said;
    // The count is a sound 500 here, so the negative chance is the one problem in the one bad
    // file; a negative count as well would change the totals.
    EXPECT_NE(said.find("1 with problems, 1 problem"), std::string::npos) << said;
}
