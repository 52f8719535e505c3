// The experience and rank the league walk reads back and stores after a win: damaged values (huge,
// infinite, NaN, negative, of the wrong type) never overflow the rank or leave it stuck.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/content/ProgressScreens.hpp"
#include "game/core/User.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIXP.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

namespace {

class ProgressStoreTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        testing_support::ResetGameScenes();
    }
    void TearDown() override {
        testing_support::ClearGameScenes();
        EngineTest::TearDown();
    }
};

}  // namespace

TEST_F(ProgressStoreTest, AWinAddsExperienceToARepairedRank) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float xp;
        int rank;
        int rankAfter;  // what the walk stores
    } cases[] = {
        {0, 0, 0},                                        // 220 of the 500 rank 0 needs
        {400, 0, 1},                                      // passes 500
        {3e38f, 0, 1},                                    // held at 500, then the win's 220
        {inf, 2, 2},                                      // not finite: none
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},  //
        {-1e9f, 0, 0},                                    //
        {1e9f, INT_MAX, UIXP::kMaxRank},                  // held at the highest rank
        {100, -7, 0},                                     //
    };
    HeadlessDriver driver;
    testing_support::LoadGameScene();
    driver.Run(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xp) + " xp at rank " + std::to_string(c.rank));
        PlayerPrefs::SetFloat(progress::kXPKey, c.xp);
        PlayerPrefs::SetInt(progress::kRankKey, c.rank);
        progress::OpenLeagueWalk(1, [] {});
        const int rank = PlayerPrefs::GetInt(progress::kRankKey, -1);
        const float xp = PlayerPrefs::GetFloat(progress::kXPKey, -1);
        EXPECT_EQ(rank, c.rankAfter);
        EXPECT_TRUE(std::isfinite(xp));
        EXPECT_GE(xp, 0);
        EXPECT_LE(xp, UIXP::RankRequirement(rank));
    }
}
