/*
 * Checks how a stage level selects a difficulty range and how activating the manager turns that
 * choice into one built bot preset. The first test calls the range lookup directly; most others go
 * through Make, which publishes a StageManager holding the level, adds the manager to an inactive
 * object, then activates it. The fixture's BotsPreset builder records the names it is asked for in
 * built, which shows what was placed. The last test reads a table from text and looks at what is
 * kept and what is reported.
 */
#include "game/levels/DifficultyManager.hpp"

#include <gtest/gtest.h>

#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "game/levels/StageManager.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

std::shared_ptr<const Difficulty> Named(const std::string& name) {
    auto d = std::make_shared<Difficulty>();
    d->name = name;
    d->botsPreset = "Difficulty/" + name;
    return d;
}

}  // namespace

// Level 5 lies in both (1, 5) and (5, 10) and gets A because A is listed earlier; level 3 likewise
// gets A rather than C. Level 11 falls in the gap between 10 and 12, so the lookup returns null.
TEST(DifficultyRanges, FirstMatchWinsAndEndsAreIncluded) {
    const std::vector<DifficultyManager::DifficultyRange> ranges = {
        {{1, 5}, Named("A")}, {{5, 10}, Named("B")}, {{3, 3}, Named("C")}, {{12, 12}, Named("D")}};
    struct Case {
        float level;
        const char* expected;  // nullptr: no range
    } cases[] = {{1, "A"},  {3, "A"},      {5, "A"},     {6, "B"},     {10, "B"},
                 {12, "D"}, {11, nullptr}, {0, nullptr}, {99, nullptr}};
    for (const Case& c : cases) {
        const auto* r = DifficultyManager::FindRange(ranges, c.level);
        if (!c.expected) {
            EXPECT_EQ(r, nullptr) << "level " << c.level;
        } else {
            ASSERT_NE(r, nullptr) << "level " << c.level;
            EXPECT_EQ(r->difficulty->name, c.expected) << "level " << c.level;
        }
    }
    // A range (3, 3) applies to level 3 only.
    const std::vector<DifficultyManager::DifficultyRange> only3 = {{{3, 3}, Named("C")}};
    EXPECT_NE(DifficultyManager::FindRange(only3, 3), nullptr);
    EXPECT_EQ(DifficultyManager::FindRange(only3, 2), nullptr);
    EXPECT_EQ(DifficultyManager::FindRange(only3, 4), nullptr);
}

class DifficultyManagerTest : public testing_support::EmptyStoreTest {
protected:
    std::vector<std::string> built;
    void SetUp() override {
        EmptyStoreTest::SetUp();
        // The builder captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed; a later build would otherwise write to a dead vector.
        Resources::RegisterBuilder("BotsPreset", [this](const DataReader& data, const std::string& name) {
            built.push_back(name);
            return GameObject::Create(data.GetString("name", name));
        });
    }
    void TearDown() override {
        Resources::RegisterBuilder("BotsPreset", {});
        EmptyStoreTest::TearDown();
    }
    // The order matters: the level is set on StageManager::instance first, and the object stays
    // inactive until the table is in, because the tests read the selected settings straight after
    // activation.
    DifficultyManager* Make(int level, bool loadShippedTable) {
        auto* stages = GameObject::Create("Stages")->AddComponent<HC::Core::StageManager>();
        HC::Core::StageManager::instance = stages;
        stages->currentStageID = level;
        GameObject* go = GameObject::Create("Difficulty");
        go->SetActive(false);
        auto* m = go->AddComponent<DifficultyManager>();
        if (loadShippedTable) {
            EXPECT_TRUE(m->LoadTable());
        }
        go->SetActive(true);
        return m;
    }
};

TEST_F(DifficultyManagerTest, ShippedTableCoversEveryLevelAndPlacesItsBots) {
    for (int level : {1, 2, 3, 7, 15, 400}) {
        // Each round starts from an empty scene and an empty list, so a count of one means that
        // this level alone built one preset.
        SceneManager::UnloadAll();
        built.clear();
        DifficultyManager* m = Make(level, true);
        EXPECT_EQ(DifficultyManager::instance, m);
        ASSERT_TRUE(m->currentDifficultySettings) << level;
        ASSERT_EQ(built.size(), 1u) << level;
        EXPECT_EQ(built[0], m->currentDifficultySettings->botsPreset);
        EXPECT_TRUE(m->botsInstance);
        // Every group the table names exists and holds bots with a skin and a spawn range.
        auto data = Resources::Load(m->currentDifficultySettings->botsPreset);
        ASSERT_TRUE(data);
        auto bots = data->Items("bots");
        EXPECT_GE(bots.size(), 4u);
        for (const DataReader& b : bots) {
            EXPECT_FALSE(b.GetString("skin", "").empty());
            // The fallback (-1, -1) makes a bot without SpawnPlacement fail the next check. x and
            // y are the lower and upper ends of a range here, not a position.
            Vector2 spawn = b.GetVector2("SpawnPlacement", {-1, -1});
            EXPECT_GE(spawn.x, 0);
            EXPECT_LE(spawn.x, spawn.y);
        }
    }
}

TEST_F(DifficultyManagerTest, NoMatchKeepsTheDefault) {
    SceneManager::UnloadAll();
    DifficultyManager* m = Make(0, true);
    ASSERT_TRUE(m->currentDifficultySettings);
    EXPECT_EQ(m->currentDifficultySettings->name, "Rookie");
}

TEST_F(DifficultyManagerTest, NoDefaultAndNoMatchPlacesNothing) {
    DifficultyManager* m = Make(3, false);
    EXPECT_FALSE(m->currentDifficultySettings);
    EXPECT_TRUE(built.empty());
}

TEST_F(DifficultyManagerTest, MalformedEntriesAreReportedAndLeftOut) {
    // Three errors come from one bad path and two ranges: B points outside with "..", Nope is not
    // defined, and the last range names B, which was left out. Only the range for A remains, and
    // LoadTable still returns true.
    auto data = DataReader::FromString(R"({"difficulties": {"A": "Difficulty/A", "B": "../outside"},
        "allDifficulties": [{"stagesRange": [1, 2], "difficulty": "A"},
                            {"stagesRange": [3, 4], "difficulty": "Nope"},
                            {"stagesRange": [5, 6], "difficulty": "B"}]})",
                                       "difficulty.json");
    ASSERT_TRUE(data);
    DifficultyManager m;
    DataErrors errors;
    EXPECT_TRUE(m.LoadTable(*data, &errors));
    ASSERT_EQ(m.allDifficulties.size(), 1u);
    EXPECT_EQ(m.allDifficulties[0].difficulty->name, "A");
    ASSERT_EQ(errors.size(), 3u);
    for (const std::string& e : errors)
        EXPECT_NE(e.find("difficulty.json"), std::string::npos) << e;
}
