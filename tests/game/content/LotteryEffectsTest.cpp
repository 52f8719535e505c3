// The lottery's effects in the real scene: its sparkle and opening puff play as it opens, confetti
// bursts as the machine flies apart, and the sparkle stops, cleared, when it closes.
#include <gtest/gtest.h>

#include "engine/platform/AppLoop.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/content/ProgressScreens.hpp"
#include "game/ui/UIKeyboard.hpp"
#include "game/ui/UILottery.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

namespace {

class LotteryEffectsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        testing_support::ResetGameScenes();
        testing_support::LoadGameScene();
        ASSERT_TRUE(driver.RunUntil([] { return UIKeyboard::TopScreenWithButton() != nullptr; }, 600));
    }
    void TearDown() override {
        testing_support::ClearGameScenes();
        EngineTest::TearDown();
    }
    HeadlessDriver driver;
};

}  // namespace

TEST_F(LotteryEffectsTest, SparkleAndPuffOnOpeningConfettiOnTheBurstAndClearedOnClosing) {
    UILottery* lot = UILottery::instance.get();
    ASSERT_TRUE(lot);
    ASSERT_TRUE(lot->fx && lot->openFx && lot->boomFX) << "the effects are assigned";
    bool closed = false;
    progress::OpenLottery([&] { closed = true; });
    driver.Run(40);
    ASSERT_FALSE(closed) << "the lottery opened";
    EXPECT_TRUE(lot->fx->isPlaying());
    EXPECT_GT(lot->fx->particleCount(), 0);
    EXPECT_GT(lot->openFx->particleCount(), 10) << "the opening puff";
    EXPECT_EQ(lot->boomFX->particleCount(), 0) << "no confetti before the draw";
    lot->GiveBall(true);
    driver.Run(80);  // the machine shakes for a second, then bursts
    EXPECT_GT(lot->boomFX->particleCount(), 100) << "confetti as the machine flies apart";
    ASSERT_TRUE(driver.RunUntil([&] { return closed; }, 600));
    driver.Run(60);
    EXPECT_FALSE(lot->fx->isPlaying());
    EXPECT_EQ(lot->fx->particleCount(), 0);
}
