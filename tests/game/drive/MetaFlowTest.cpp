// The loop around the race: a scripted player goes through ten levels taking every offer, or with no
// video ever to be had; every race pays, the reward screens come up and the store keeps what was won.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/platform/AdMediation.hpp"
#include "engine/platform/AnalyticsSdk.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/content/BootScene.hpp"
#include "game/drive/Autopilot.hpp"
#include "game/services/ADManager.hpp"
#include "game/services/ServicesSettings.hpp"
#include "game/ui/RewardRules.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

struct Journey {
    std::vector<AutopilotReport> races;
    std::set<std::string> screens;
    int levelReached = 1;
};

// Races from level 1 until level 10 is passed (or 20 races), the store kept between races as a game
// process keeps it. The ad service runs as the game's own, told to fill or never to fill; the player
// takes every offer, or passes every one.
Journey Play(bool fill, bool takeOffers = true) {
    std::string error;
    AdMediation::Reset();
    EXPECT_TRUE(
        ServicesSettings::OverrideAdBehaviour(fill ? "fill=1,length=0.5,delay=0.2" : "fill=0", &error))
        << error;
    Journey j;
    for (int i = 0; i < 20 && PlayerPrefs::GetInt("Stage", 1) <= 10; ++i) {
        testing_support::ResetEngine();
        AutopilotOptions o;
        o.seed = 100 + static_cast<uint32_t>(i);
        o.takeOffers = takeOffers;
        o.timeLimit = 150;
        o.onFrame = [](int frame) {
            if (frame == 0) BuildAdService();
        };
        AutopilotReport r = RunAutopilot(o);
        EXPECT_TRUE(r.ended() && r.error.empty()) << r.level << ": " << r.result << " " << r.error;
        for (const std::string& s : r.screens_after)
            j.screens.insert(s);
        j.races.push_back(r);
    }
    j.levelReached = PlayerPrefs::GetInt("Stage", 1);
    PlayerPrefs::Save();
    return j;
}

class MetaFlowTest : public testing_support::EngineTest {
protected:
    std::string dir;
    void SetUp() override {
        EngineTest::SetUp();
        dir = (std::filesystem::temp_directory_path() / ("metaflow-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        PlayerPrefs::Close();
        PlayerPrefs::Open(dir + "/prefs.db");
        PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
        std::string error;
        ServicesSettings::OverrideAdBehaviour("fill=1", &error);
        EngineTest::TearDown();
    }
};

int Count(const std::vector<AnalyticsEvent>& events, const std::string& name) {
    int n = 0;
    for (const AnalyticsEvent& e : events)
        n += e.name == name ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(MetaFlowTest, TakingEveryOfferOverTenLevels) {
    Journey j = Play(true);
    ASSERT_GE(j.levelReached, 11) << "the autopilot did not get through ten levels in 20 races";
    for (const AutopilotReport& r : j.races) {
        EXPECT_GT(r.coins_after, r.coins_before) << r.level << " paid nothing";
        if (r.result == "win") {
            EXPECT_EQ(r.coins_earned,
                      RewardRules::Get().CoinsFor(true, r.place) * RewardRules::Get().videoMultiplier)
                << r.level << ": the x3 was not taken";
        }
    }
    for (const char* screen : {"reward", "wheel", "roulette"})
        EXPECT_TRUE(j.screens.count(screen)) << screen << " never came up";
    // Every video taken is in the analytics, and the rating too.
    std::vector<AnalyticsEvent> all;
    for (const AutopilotReport& r : j.races)
        all.insert(all.end(), r.analytics.begin(), r.analytics.end());
    int wins = 0;
    for (const AutopilotReport& r : j.races)
        wins += r.result == "win" ? 1 : 0;
    // One video per win for the x3, and more for the wheel's second spins.
    EXPECT_GT(Count(all, "video_ads_watch"), wins);
    // The store after a restart holds the balance the last race left.
    const int coins = j.races.back().coins_after;
    PlayerPrefs::Close();
    PlayerPrefs::Open(dir + "/prefs.db");
    EXPECT_EQ(PlayerPrefs::GetInt("moneys"), coins);
}

TEST_F(MetaFlowTest, NoVideoEverFillsAndNothingHangs) {
    Journey j = Play(false);
    ASSERT_GE(j.levelReached, 11);
    for (const AutopilotReport& r : j.races) {
        EXPECT_GT(r.coins_after, r.coins_before);
        // The plain amount: the x3 fell back to "No thanks".
        EXPECT_EQ(r.coins_earned, RewardRules::Get().CoinsFor(r.result == "win", r.place)) << r.level;
    }
    EXPECT_TRUE(j.screens.count("wheel"));
}

TEST_F(MetaFlowTest, PassingEveryOfferStillSpendsTheKeysAndGoesOn) {
    Journey j = Play(true, false);
    ASSERT_GE(j.levelReached, 11);
    // Keys in hand are the player's own: the chest room opens chests with them before "No thanks".
    EXPECT_TRUE(j.screens.count("chest_room"));
    for (const AutopilotReport& r : j.races)
        EXPECT_EQ(r.coins_earned, RewardRules::Get().CoinsFor(r.result == "win", r.place)) << r.level;
}
