// The way back to PLAY in the real game: race after race won on one save (a key picked up in each), a
// player who passes every offer meets at most two screens after the finish screen before the next start
// screen, and every screen that assets/rewards.json lists comes up within a stated number of wins.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/User.hpp"
#include "game/ui/RewardRules.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIKeys.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMetaFlow.hpp"
#include "game/ui/UIRaceReward.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;
using namespace HC::Core;

namespace {

// Within this many wins from a new save every screen of the rules has come up at least once: the
// lottery is due first on level 10, and what does not fit a race comes on the next one.
constexpr int kWinsToMeetEveryScreen = 12;

class ScreensAfterWinTest : public testing_support::GameSessionTest {
protected:
    bool WaitForStart() {
        driver.RunUntil([] { return testing_support::ShownStartScreen() != nullptr; }, 60 * 60);
        return testing_support::ShownStartScreen() != nullptr;
    }

    // One won race with a key picked up, every offer after it passed; the screens shown after the finish.
    std::vector<std::string> WinAndPass(int race) {
        EXPECT_TRUE(WaitForStart()) << "race " << race;
        driver.Run(30);
        User* session = User::instance.get();
        session->RunGame();
        driver.Run(30);
        if (UIKeys* keys = UIKeys::Live()) keys->AddRaceKey();
        session->Win();
        driver.Run(90);
        auto* finish = UIManager::GetModule<UIFinish>();
        if (auto* reward = finish ? finish->GetComponent<UIRaceReward>() : nullptr;
            reward && !reward->taken())
            reward->Take(false);
        driver.Run(60);
        finish->Complete();
        UIMetaFlow* flow = UIMetaFlow::instance.get();
        for (int frame = 0; User::instance.get() == session && frame < 60 * 120; ++frame) {
            if (flow && flow->running() && flow->current() && frame % 20 == 0)
                if (const UIMetaFlow::Step* step = flow->current(); step->skip) step->skip();
            driver.Run(1);
        }
        EXPECT_NE(User::instance.get(), session) << "race " << race << " never led back to the start";
        return UIMetaFlow::lastShown;
    }
};

}  // namespace

TEST_F(ScreensAfterWinTest, AtMostTwoScreensAfterEachFinishAndEveryScreenWithinAFewWins) {
    User::gameLoaded = false;
    SceneManager::LoadSceneImmediate(0);
    std::map<std::string, int> firstMet;
    for (int race = 1; race <= kWinsToMeetEveryScreen; ++race) {
        const std::vector<std::string> shown = WinAndPass(race);
        if (HasFailure()) return;
        EXPECT_LE(shown.size(), 2u) << "race " << race;
        for (const std::string& s : shown)
            firstMet.emplace(s, race);
    }
    for (const RewardRules::Step& rule : RewardRules::Get().afterWin) {
        // The keys fly into their bar over the finish screen: no screen of their own.
        if (rule.step == "keys") continue;
        EXPECT_TRUE(firstMet.count(rule.step))
            << rule.step << " never came up in " << kWinsToMeetEveryScreen << " wins";
    }
    for (const auto& [screen, race] : firstMet)
        std::printf("%-14s first after win %d\n", screen.c_str(), race);
}
