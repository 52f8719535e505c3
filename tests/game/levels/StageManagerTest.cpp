#include "game/levels/StageManager.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "game/core/User.hpp"
#include "game/levels/Stage.hpp"
#include "support/EngineFixture.hpp"

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Resources;
using HC::Core::Stage;
using HC::Core::StageManager;
using HC::Core::User;

namespace {

// Ten stub levels in a scratch assets folder; each builds a root with a Stage and nothing else.
class StageManagerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "flume-stages-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
        std::filesystem::create_directories(dir_ + "/resources/Stages");
        for (int i = 1; i <= 10; ++i)
            std::ofstream(dir_ + "/resources/Stages/Stage " + std::to_string(i) + ".json")
                << R"({"kind": "StubLevel"})";
        Resources::SetRoot(dir_);
        Resources::RegisterBuilder("StubLevel", [](const engine::DataReader&, const std::string& name) {
            GameObject* go = GameObject::Create(name + " (built)");
            go->AddComponent<Stage>();
            return go;
        });
        PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Resources::RegisterBuilder("StubLevel", {});
        Resources::SetRoot("");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        PlayerPrefs::DeleteAll();
    }

    // One load of the game scene: a session and a manager with one pack of `levels` levels.
    StageManager* LoadScene(int levels = 10, StageManager::OutType out = StageManager::OutType::Mix) {
        engine::SceneManager::UnloadAll();
        GameObject* session = GameObject::Create("User");
        user_ = session->AddComponent<User>();
        StageManager* manager = GameObject::Create("StageManager")->AddComponent<StageManager>();
        manager->outType = out;
        manager->stagesPacks = {{"Main", {}}};
        for (int i = 1; i <= levels; ++i)
            manager->stagesPacks[0].stageData.push_back(std::make_shared<StageManager::StageData>(
                StageManager::StageData{i, "Assets/Resources/Stages/Stage " + std::to_string(i) + ".json"}));
        return manager;
    }
    // What the race manager does on onGameInit.
    static int Play(StageManager* m) {
        m->Initialize(m->currentStageID - 1, 0, m->allStagesCount());
        return StageManager::sessionLastLevel();
    }
    void Save() { user_->onApplicationSaved.Invoke(); }

    std::string dir_;
    User* user_ = nullptr;
};

TEST_F(StageManagerTest, FreshInstallPlaysTheFirstLevelAndSavesItsKeys) {
    StageManager* m = LoadScene();
    EXPECT_EQ(m->currentStageID, 1);
    EXPECT_EQ(StageManager::lastLevelNumberID, -1);
    EXPECT_EQ(StageManager::totalLevelsStarted, 0);
    EXPECT_EQ(m->stageNumberInList(), -1);

    EXPECT_EQ(Play(m), 0);
    ASSERT_TRUE(m->currentStage);
    EXPECT_EQ(m->currentStage->gameObject()->name, "Stage 1");  // the stored name, no copy suffix
    EXPECT_EQ(Stage::actualStage.get(), m->currentStage.get());
    EXPECT_EQ(m->currentStageData, m->stagesPacks[0].stageData[0]);
    EXPECT_EQ(m->stageNumberInList(), 0);

    user_->onGameRunned.Invoke();
    Save();
    EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevelStarted", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevelPassed", 99), 0);
}

TEST_F(StageManagerTest, WinningTheLastLevelMovesPastTheListAndTakesTheOutNumber) {
    PlayerPrefs::SetInt("Stage", 10);
    StageManager* m = LoadScene(10, StageManager::OutType::Repeat);
    EXPECT_EQ(Play(m), 9);
    Save();  // the save inside Win comes before CompleteStage
    EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), 10);
    m->CompleteStage();
    EXPECT_EQ(StageManager::lastLevelNumberID, -1);
    EXPECT_EQ(StageManager::sessionLevelsPassedCount, 1);
    Save();  // the restart's save
    EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), 11);

    // Repeat: the first level on every load after the end, and the level number keeps growing.
    for (int load = 0; load < 3; ++load) {
        m = LoadScene(10, StageManager::OutType::Repeat);
        EXPECT_EQ(m->currentStageID, 11 + load);
        EXPECT_EQ(Play(m), 0);
        m->CompleteStage();
        Save();
    }
}

TEST_F(StageManagerTest, MixNeverRepeatsTheLevelJustPlayedAndKeepsAFailedPick) {
    PlayerPrefs::SetInt("Stage", 10);
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        engine::Random::PinSeeds(seed);
        PlayerPrefs::SetInt("Stage", 10);
        PlayerPrefs::DeleteKey("LastLevelPassed");
        StageManager::ResetSessionState();
        StageManager* m = LoadScene();
        ASSERT_EQ(Play(m), 9);
        m->CompleteStage();
        Save();

        m = LoadScene();
        int pick = Play(m);
        ASSERT_NE(pick, 9) << "seed " << seed;
        ASSERT_GE(pick, 0);
        seen.insert(pick);
        EXPECT_EQ(StageManager::lastLevelNumberID, pick);
        Save();

        // Failing and restarting (also in a later run of the app) offers the same level again.
        StageManager::ResetSessionState();
        m = LoadScene();
        EXPECT_EQ(Play(m), pick);

        // Winning it: the next pick leaves out the level just played.
        m->CompleteStage();
        Save();
        m = LoadScene();
        EXPECT_NE(Play(m), pick);
    }
    EXPECT_EQ(seen.size(), 9u);  // every other level comes up
}

TEST_F(StageManagerTest, MixWithASingleLevelPlaysIt) {
    PlayerPrefs::SetInt("Stage", 5);
    StageManager* m = LoadScene(1);
    EXPECT_EQ(Play(m), 0);
    m->CompleteStage();
    Save();
    m = LoadScene(1);
    EXPECT_EQ(Play(m), 0);
    ASSERT_TRUE(m->currentStage);
}

TEST_F(StageManagerTest, ResourceNamesDropEveryResourcesFolderAndTheExtension) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"Assets/Resources/Stages/Stage 3.json", "Stages/Stage 3"},
        {"Assets/Resources/Levels/Resources/A.json", "Levels/A"},
        {"Resources/B", "B"},
        {"Assets/Stages/Stage 3.json", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StageManager::ResourceName(c.path), c.name) << c.path;
}

TEST_F(StageManagerTest, PreviousStageIsClampedToTheList) {
    struct Case {
        int stage, expected;
    } cases[] = {{1, 1}, {5, 4}, {25, 10}};
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("Stage", c.stage);
        StageManager* m = LoadScene();
        StageManager::lastLevelNumberID = 3;
        m->SetPreviousStage();
        EXPECT_EQ(StageManager::lastLevelNumberID, -1);
        Save();
        EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), c.expected) << "from " << c.stage;
    }
}

TEST_F(StageManagerTest, PacksCountTogetherAndAvailableListsRestrictTheChoice) {
    StageManager* m = LoadScene(3);
    m->stagesPacks.push_back({"Second", {}});
    for (int i = 4; i <= 6; ++i)
        m->stagesPacks[1].stageData.push_back(std::make_shared<StageManager::StageData>(
            StageManager::StageData{i, "Assets/Resources/Stages/Stage " + std::to_string(i) + ".json"}));
    EXPECT_EQ(m->allStagesCount(), 6);

    std::vector<int> available = {2, 0};
    m->Initialize(1, 1, m->allStagesCount(), &available);
    ASSERT_TRUE(m->currentStage);
    EXPECT_EQ(m->currentStage->gameObject()->name, "Stage 4");
    EXPECT_EQ(m->currentPackID, 1);
    EXPECT_EQ(m->stageNumberInList(), 3);  // three levels before the pack, first of the pack

    // A list index outside the pack is refused rather than read past the end.
    std::vector<int> broken = {7};
    m->currentStage = nullptr;
    m->Initialize(0, 1, 6, &broken);
    EXPECT_FALSE(m->currentStage);
    m->Initialize(0, 5, 6);  // no such pack
    EXPECT_FALSE(m->currentStage);
}

TEST_F(StageManagerTest, NoLevelsOrAnUnknownLevelInstantiatesNothing) {
    StageManager* m = LoadScene(0);
    Play(m);
    EXPECT_FALSE(m->currentStage);
    EXPECT_EQ(m->stageNumberInList(), -1);

    m = LoadScene(1);
    m->stagesPacks[0].stageData[0]->path = "Assets/Resources/Stages/Missing.json";
    Play(m);
    EXPECT_FALSE(m->currentStage);
}

TEST_F(StageManagerTest, PacksAreReadFromDataWithTheirProblemsNamed) {
    auto data = engine::DataReader::FromString(R"({"outType": "Repeat", "stagesPacks": [{"name": "Main",
        "stageData": [{"stageNumber": 1, "path": "Assets/Resources/Stages/Stage 1.json"},
                      {"stageNumber": 2, "path": "Assets/Stages/Stage 2.json"},
                      {"stageNumber": "three", "path": "Assets/Resources/Stages/Stage 3.json"}]}]})",
                                               "stages.json");
    ASSERT_TRUE(data);
    StageManager* m = LoadScene(0);
    engine::DataErrors errors;
    m->LoadPacks(*data, &errors);
    EXPECT_EQ(m->outType, StageManager::OutType::Repeat);
    ASSERT_EQ(m->stagesPacks.size(), 1u);
    EXPECT_EQ(m->allStagesCount(), 2);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("stagesPacks[0].stageData[1].path"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("stagesPacks[0].stageData[2].stageNumber"), std::string::npos) << errors[1];
}

// Stored values below their range (a hand-edited or damaged store) are clamped, with a log line:
// "Stage" 0 or -5 plays level 1 and reports level 1, not level 18 or 13 reported as 0 or -5.
TEST_F(StageManagerTest, StoredValuesBelowTheirRangeAreClamped) {
    struct Case {
        int stage, passed, started;
    };
    for (Case c : {Case{0, -1, 0}, Case{-5, -7, -3}, Case{INT_MIN, INT_MIN, INT_MIN}}) {
        PlayerPrefs::DeleteAll();
        StageManager::ResetSessionState();
        PlayerPrefs::SetInt("Stage", c.stage);
        PlayerPrefs::SetInt("LastLevelPassed", c.passed);
        PlayerPrefs::SetInt("LastLevelStarted", c.started);
        const int warnings = engine::Log::Count(engine::Log::Level::Warning);
        StageManager* m = LoadScene();
        EXPECT_EQ(m->currentStageID, 1) << c.stage;
        EXPECT_EQ(StageManager::lastLevelNumberID, -1);
        EXPECT_EQ(StageManager::totalLevelsStarted, 0);
        EXPECT_GE(engine::Log::Count(engine::Log::Level::Warning), warnings + 1);
        EXPECT_EQ(Play(m), 0);
        Save();
        EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), 1);
    }
}

// A level stored as text or as a real number is named and read as the first level, never as 0.
TEST_F(StageManagerTest, StoredLevelsOfTheWrongTypeAreNamedAndReadAsTheDefault) {
    for (const bool asText : {true, false}) {
        PlayerPrefs::DeleteAll();
        StageManager::ResetSessionState();
        if (asText)
            PlayerPrefs::SetString("Stage", "7");
        else
            PlayerPrefs::SetFloat("Stage", NAN);
        StageManager* m = LoadScene();
        EXPECT_EQ(m->currentStageID, 1) << asText;
        EXPECT_NE(engine::Log::LastLine().find("store: \"Stage\" holds"), std::string::npos)
            << engine::Log::LastLine();
        EXPECT_NE(engine::Log::LastLine().find("not a whole number; using 1"), std::string::npos)
            << engine::Log::LastLine();
        engine::SceneManager::UnloadAll();
    }
}

// Counters at the top of int stay there: "Stage" 2147483647 never becomes -2147483648.
TEST_F(StageManagerTest, CountersSaturateInsteadOfWrapping) {
    PlayerPrefs::SetInt("Stage", INT_MAX);
    PlayerPrefs::SetInt("LastLevelStarted", INT_MAX);
    StageManager::sessionLevelsPassedCount = INT_MAX;
    StageManager* m = LoadScene();
    Play(m);
    user_->onGameRunned.Invoke();
    m->CompleteStage();
    Save();
    EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevelStarted", 0), INT_MAX);
    EXPECT_EQ(StageManager::sessionLevelsPassedCount, INT_MAX);
}

// The advance to the next level reaches the file at the win itself (the save after the finish
// listeners), not at the next save: a kill right after the finish keeps it.
TEST_F(StageManagerTest, AWinIsOnDiskBeforeTheNextSave) {
    const std::string store = dir_ + "/prefs.db";
    ASSERT_TRUE(PlayerPrefs::Open(store));
    StageManager* m = LoadScene();
    user_->LoadData();  // the start sequence has run
    Play(m);
    user_->onGameFinished.Add([m] { m->CompleteStage(); });
    user_->RunGame();
    user_->Win();
    PlayerPrefs::Close();  // no save after the win: what a kill leaves
    ASSERT_TRUE(PlayerPrefs::Open(store));
    EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), 2);
    PlayerPrefs::Close();
}

// A level that cannot be built is skipped, with a message, for the next one; the player's level
// follows the level played.
TEST_F(StageManagerTest, ABrokenLevelIsSkippedForTheNext) {
    std::ofstream(dir_ + "/resources/Stages/Stage 3.json") << R"({"kind": "Nothing"})";
    std::ofstream(dir_ + "/resources/Stages/Stage 4.json") << "{ not json";
    PlayerPrefs::SetInt("Stage", 3);
    StageManager* m = LoadScene();
    EXPECT_EQ(Play(m), 4);
    ASSERT_TRUE(m->currentStage);
    EXPECT_EQ(m->currentStage->gameObject()->name, "Stage 5");
    EXPECT_EQ(m->currentStageID, 5);
    EXPECT_NE(engine::Log::LastLine().find("skipped 2 levels"), std::string::npos) << engine::Log::LastLine();
    m->CompleteStage();
    Save();
    EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), 6);

    // Past the end of the list, a broken pick gives way to the next as well; the level number keeps
    // counting on.
    std::ofstream(dir_ + "/resources/Stages/Stage 1.json") << R"({"kind": "Nothing"})";
    PlayerPrefs::SetInt("Stage", 11);
    m = LoadScene(10, StageManager::OutType::Repeat);
    EXPECT_EQ(Play(m), 1);
    ASSERT_TRUE(m->currentStage);
    EXPECT_EQ(m->currentStage->gameObject()->name, "Stage 2");
    EXPECT_EQ(m->currentStageID, 11);
}

}  // namespace
