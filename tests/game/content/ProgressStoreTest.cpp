// The experience and rank the league walk reads back and stores after a win: damaged values (huge,
// infinite, NaN, negative, of the wrong type) never overflow the rank or leave it stuck; the start
// screen's rank badge and the league screen's rank bar show the same rank.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/SavedValues.hpp"
#include "game/core/User.hpp"
#include "game/ui/ProgressScreens.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UILeaguesProgress.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIXP.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

namespace {

using ProgressStoreTest = testing_support::GameScenesTest;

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

TEST_F(ProgressStoreTest, TheStartScreensBadgeShowsTheRankTheLeagueScreenShows) {
    HeadlessDriver driver;
    for (const int stored : {0, 3}) {
        SCOPED_TRACE("rank " + std::to_string(stored));
        PlayerPrefs::SetFloat(progress::kXPKey, 0);
        PlayerPrefs::SetInt(progress::kRankKey, stored);
        testing_support::LoadGameScene();
        driver.Run(30);
        const ui::Text* badge = nullptr;
        for (ui::Text* t : UIManager::GetModule<HC::Core::UIStart>()->GetComponentsInChildren<ui::Text>(true))
            if (t->gameObject()->name == "Rank" &&
                t->transform()->parent()->gameObject()->name == "Rank Badge")
                badge = t;
        ASSERT_TRUE(badge);
        auto* league = UIManager::GetModule<UILeaguesProgress>();
        ASSERT_TRUE(league);
        UIXP* bar = league->GetComponentInChildren<UIXP>(true);
        ASSERT_TRUE(bar);
        // What the league walk shows before its fill: the stored rank, then the next.
        bar->Initialize(0, SavedValues::Int(progress::kRankKey, 0, 0, UIXP::kMaxRank));
        ASSERT_TRUE(bar->widgets().currentLevelText);
        EXPECT_EQ(badge->text, std::to_string(stored));
        EXPECT_EQ(badge->text, bar->widgets().currentLevelText->text);
    }
}
