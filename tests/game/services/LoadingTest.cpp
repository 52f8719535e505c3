/*
 * Runs the loading scene frame by frame and measures how many simulated seconds pass before the
 * scene named Game becomes active. The fixture loads scene 0, whose build callback stores the
 * Loading component, and a test then drives time through SecondsUntilGame, whose callback can read
 * or steer that component partway. A test that wants the run without the ad stall has to call
 * StartAdsNow before the first frame.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/services/Loading.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class LoadingTest : public testing_support::EngineTest {
protected:
    Loading* loading = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::SetBuildList(
            {{"Loading", [this] { loading = GameObject::Create("Loading")->AddComponent<Loading>(); }},
             {"Game", [] { GameObject::Create("Game"); }}});
        SceneManager::LoadSceneImmediate(0);
    }
    void TearDown() override { EngineTest::TearDown(); }
    // Seconds of 1/60 s frames until the game scene is active (-1 if it never came).
    float SecondsUntilGame(float limit, const std::function<void(float)>& each = {}) {
        for (int f = 1; f <= static_cast<int>(limit * 60); ++f) {
            Frames(1);
            if (each) each(f / 60.0f);
            if (SceneManager::GetActiveScene()->name == "Game") return f / 60.0f;
        }
        return -1;
    }
    void StartAdsNow() {
        ASSERT_TRUE(AdMediation::SetSdkKey(std::string(86, 'x')));
        AdMediation::Initialize();
    }
};

TEST_F(LoadingTest, AdsReadyEarlyMeansNoStall) {
    StartAdsNow();
    // 0.5 wait, 1 s phase one, 0.5 s, 1 s phase two, 0.5 s.
    EXPECT_NEAR(SecondsUntilGame(10), 3.5f, 0.1f);
}

TEST_F(LoadingTest, AdsThatNeverStartStallTheBarForTheTimeOut) {
    float stalledAt = -1;
    float t = SecondsUntilGame(10, [&](float now) {
        // Frames inside the window overwrite the sample, so the value checked is the one from just
        // before 4 s, when the bar should be standing still.
        if (now > 1.5f && now < 4.0f) stalledAt = loading->barValue();
    });
    EXPECT_NEAR(stalledAt, 0.42f, 0.02f);
    EXPECT_NEAR(t, 3.5f + 3.0f, 0.15f);  // frame steps add a few hundredths
}

TEST_F(LoadingTest, ConsentDuringPhaseTwoHoldsActivationUntilAccepted) {
    StartAdsNow();
    float accepted = -1;
    float t = SecondsUntilGame(20, [&](float now) {
        // The callback gets f / 60, so a tolerance far below one frame (0.0167 s) matches a single
        // frame: 150 for 2.5 s, 360 for 6 s.
        if (std::fabs(now - 2.5f) < 0.001f) loading->ShowGDPR();
        if (std::fabs(now - 6.0f) < 0.001f) {
            EXPECT_TRUE(loading->waitingForGdpr());
            EXPECT_FLOAT_EQ(loading->barValue(), 1.0f);
            loading->AgreeGDPR();
            accepted = now;
        }
    });
    ASSERT_GT(accepted, 0);
    EXPECT_NEAR(t - accepted, 0.5f, 0.05f);
}

}  // namespace
