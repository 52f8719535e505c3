#include "game/drive/Autopilot.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "game/core/Settings.hpp"
#include "support/EngineFixture.hpp"
#include "support/ShippedAssetLinks.hpp"

using namespace engine;

namespace {

class AutopilotTest : public testing_support::EmptyStoreTest {
protected:
    AutopilotReport Run(uint32_t seed) {
        testing_support::ResetEngine();
        PlayerPrefs::DeleteAll();
        AutopilotOptions o;
        o.seed = seed;
        o.level = "Stages/Stage 1";
        return RunAutopilot(o);
    }
};

}  // namespace

TEST_F(AutopilotTest, SameSeedSameRace) {
    AutopilotReport first = Run(7);
    ASSERT_TRUE(first.ended()) << first.ToJson() << " " << first.error;
    EXPECT_EQ(first.level, "Stages/Stage 1");
    EXPECT_EQ(first.level_number, 1);
    EXPECT_GT(first.boats.size(), 1u);
    EXPECT_GT(first.race_time, 10);
    EXPECT_EQ(first.stored_level, first.result == "win" ? 2 : 1);
    AutopilotReport second = Run(7);
    EXPECT_EQ(first.ToJson(false), second.ToJson(false));
    EXPECT_EQ(first.stored_level, second.stored_level);
}

TEST_F(AutopilotTest, AWinStoresTheNextLevel) {
    // The first of a few fixed seeds that wins (each one always races the same way).
    for (uint32_t seed : {7u, 11u, 3u, 1u}) {
        AutopilotReport r = Run(seed);
        if (r.result != "win") continue;
        EXPECT_GE(r.place, 1);
        EXPECT_EQ(r.stored_level, 2);
        // The win pays its place's coins (the autopilot passes the x3 offer).
        EXPECT_GT(r.coins_earned, 0);
        EXPECT_EQ(r.coins_after, r.coins_before + r.coins_earned);
        return;
    }
    FAIL() << "the autopilot won none of its races on Stage 1";
}

// Drawing the race (cameras, effects, the canvas) must not change it: the same seed gives the same report
// with and without a picture. A small picture keeps it quick.
TEST_F(AutopilotTest, RenderingDoesNotChangeTheRace) {
    // The first eight seconds of the race, where the field is still together: every boat's place along the
    // course to a tenth of a millimetre, and the analytics so far.
    auto race = [this] {
        testing_support::ResetEngine();
        PlayerPrefs::DeleteAll();
        AutopilotOptions o;
        o.seed = 7;
        o.level = "Stages/Stage 1";
        o.timeLimit = 8;
        return RunAutopilot(o);
    };
    Screen::SetSize(180, 320);
    const AutopilotReport headless = race();
    EXPECT_EQ(headless.result, "timeout");
    std::string error;
    ASSERT_TRUE(GraphicsContext::Create(GraphicsContext::Options::Offscreen(180, 320), &error)) << error;
    const std::string rendered = race().ToJson(false);
    const int drawn = Graphics::stats().drawCalls;
    GraphicsContext::Destroy();
    Screen::SetSize(720, 1280);
    EXPECT_GT(drawn, 0) << "the race was drawn";
    EXPECT_EQ(rendered, headless.ToJson(false));
}

// One process racing level after level (as `flume simulate` does): what a race leaves behind (the clock,
// the fixed-step phase, slow motion, the objects that outlive a scene) must not reach the next one, so the
// same seed races the same way each time. Only the store is the player's to keep; it starts empty here.
TEST_F(AutopilotTest, SameSeedSameRaceAfterOtherRacesInOneProcess) {
    auto race = [](const char* level) {
        PlayerPrefs::DeleteAll();
        AutopilotOptions o;
        o.seed = 7;
        o.level = level;
        return RunAutopilot(o).ToJson(false);
    };
    const std::string first = race("Stages/Stage 5");
    race("Stages/Stage 1");
    EXPECT_EQ(race("Stages/Stage 5"), first);
    EXPECT_EQ(race("Stages/Stage 5"), first);
}

namespace {

// The shipped assets seen through links, with the level list, the levels or the settings changed.
class ScratchAssets : public AutopilotTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        AutopilotTest::SetUp();
        dir = testing_support::LinkShippedAssets("assets", "settings.json");
        // The shipped levels too, for a test to replace or add to.
        const std::filesystem::path real = std::filesystem::absolute(Resources::Root());
        for (const auto& e : std::filesystem::directory_iterator(real / "resources" / "Stages"))
            std::filesystem::create_symlink(e.path(), dir / "resources" / "Stages" / e.path().filename());
        Resources::SetRoot(dir.string());
    }
    void TearDown() override {
        Resources::SetRoot("");
        std::filesystem::remove_all(dir);
        AutopilotTest::TearDown();
    }
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::remove(dir / name);
        std::ofstream(dir / name) << text;
    }
    AutopilotReport Race(const std::string& level) {
        testing_support::ResetEngine();
        AutopilotOptions o;
        o.seed = 7;
        o.level = level;
        return RunAutopilot(o);
    }
};

}  // namespace

// With no settings.json the game runs on its defaults, and those give a race that ends.
TEST_F(ScratchAssets, TheDefaultSettingsGiveARaceThatEnds) {
    AutopilotReport r = Race("Stages/Stage 1");
    EXPECT_TRUE(r.ended()) << r.Summary() << " " << r.error;
}

// A level that cannot be raced as asked is an error, never another level or an empty race.
TEST_F(ScratchAssets, ALevelThatCannotBeRacedAsAskedIsAnError) {
    Write("resources/Stages/Broken.json", R"({"kind": "Level", "track": {"width": 7, "pieces": []}})");
    Write("stages.json", R"({"stagesPacks": [
        {"name": "Main", "stageData": [{"stageNumber": 1, "path": "Assets/Resources/Stages/Stage 1.json"},
                                       {"stageNumber": 2, "path": "Assets/Resources/Stages/Broken.json"}]},
        {"name": "Bonus", "stageData": [{"stageNumber": 3, "path": "Assets/Resources/Stages/Stage 2.json"}]}]})");
    for (const char* level : {"Stages/Stage 2", "Stages/Broken", "Stages/Nowhere"}) {
        AutopilotReport r = Race(level);
        EXPECT_EQ(r.result, "error") << level << ": " << r.Summary();
        EXPECT_NE(r.error.find(level), std::string::npos) << r.error;
        EXPECT_EQ(r.frames, 0) << level;
    }
}
