#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/TimeManager.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using HC::Core::TimeManager;

namespace {

class TimeControl : public testing_support::EngineTest {
protected:
    std::vector<std::string> log;
    std::vector<float> changes;

    void SetUp() override { EngineTest::SetUp(); }
    void TearDown() override { EngineTest::TearDown(); }
    void AddManager() {
        auto* tm = GameObject::Create("Time")->AddComponent<TimeManager>();
        tm->onTimeScaleChanged.Add([this](float v) { changes.push_back(v); });
    }
    // Real seconds, whatever the time scale: slow motion runs on the unscaled clock.
    void RealSeconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    void ExpectState(float scale, float fixedStep, bool changed) {
        EXPECT_NEAR(Time::timeScale(), scale, 1e-4f);
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), fixedStep);
        EXPECT_EQ(TimeManager::isTimeScaleChanged, changed);
    }
};

TEST_F(TimeControl, PauseAndResume) {
    AddManager();
    TimeManager::SetTimescale(0);
    ExpectState(0, 0.02f, true);
    EXPECT_EQ(TimeManager::previousTimeScale, 0.0f);
    TimeManager::SetTimescale(1);
    ExpectState(1, 0.02f, false);
    EXPECT_EQ(changes, (std::vector<float>{0, 1}));
}

TEST_F(TimeControl, WorksWithoutAComponent) {
    TimeManager::SetTimescale(0.5f);
    ExpectState(0.5f, 0.02f, true);
    TimeManager::PlaySlowmotion(0.2f, 0, Ease::Linear, nullptr);
    ExpectState(0.2f, 0.02f, true);
}

TEST_F(TimeControl, SlowMotionEasesOnRealTimeAndStaysAtItsEnd) {
    AddManager();
    int done = 0;
    TimeManager::PlaySlowmotion(0.3f, 1, Ease::Linear, [&] { ++done; });
    EXPECT_EQ(TimeManager::previousTimeScale, 0.3f);
    EXPECT_EQ(changes, (std::vector<float>{0.3f}));
    ExpectState(1, 0.015f, true);
    RealSeconds(0.5f);
    EXPECT_NEAR(Time::timeScale(), 0.65f, 0.03f);
    EXPECT_EQ(done, 0);
    RealSeconds(0.6f);
    ExpectState(0.3f, 0.02f, false);
    EXPECT_EQ(done, 1);
    RealSeconds(1);
    EXPECT_NEAR(Time::timeScale(), 0.3f, 1e-4f);  // no way back by itself
}

TEST_F(TimeControl, SettingTheScaleCompletesARunningSlowMotion) {
    float scaleInCallback = -1, stepInCallback = -1;
    TimeManager::PlaySlowmotion(0.3f, 1, Ease::Linear, [&] {
        scaleInCallback = Time::timeScale();
        stepInCallback = Time::fixedDeltaTime();
        log.push_back("cb");
    });
    RealSeconds(0.5f);
    TimeManager::SetTimescale(1);
    EXPECT_EQ(log, (std::vector<std::string>{"cb"}));
    EXPECT_NEAR(scaleInCallback, 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(stepInCallback, 0.02f);
    ExpectState(1, 0.02f, false);
    RealSeconds(1);
    ExpectState(1, 0.02f, false);  // nothing keeps easing afterwards
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TimeControl, ZeroDurationSetsTheScaleAtOnceWithoutCallback) {
    int done = 0;
    TimeManager::PlaySlowmotion(0.5f, 0, Ease::Linear, [&] { ++done; });
    ExpectState(0.5f, 0.02f, true);
    RealSeconds(1);
    EXPECT_EQ(done, 0);
    // The revive screen's immediate return to normal leaves the flag up for the next restart.
    TimeManager::PlaySlowmotion(1, 0, Ease::Linear, nullptr);
    ExpectState(1, 0.02f, true);
}

// The second slow motion raises the flag, then completes the first, whose completion clears it: it
// reads false while the second runs, and the first's callback comes before the second's tween.
TEST_F(TimeControl, SecondSlowMotionCompletesTheFirstBeforeItStarts) {
    TimeManager::PlaySlowmotion(0.3f, 1, Ease::Linear, [&] {
        log.push_back("first scale=" + std::to_string(Time::timeScale()).substr(0, 4));
    });
    RealSeconds(0.25f);
    TimeManager::PlaySlowmotion(0.6f, 1, Ease::Linear, [&] { log.push_back("second"); });
    EXPECT_EQ(log, (std::vector<std::string>{"first scale=0.30"}));
    ExpectState(1, 0.015f, false);
    RealSeconds(0.5f);
    EXPECT_NEAR(Time::timeScale(), 0.8f, 0.03f);  // from 1 towards 0.6, not from the first's end
    RealSeconds(0.6f);
    EXPECT_EQ(log, (std::vector<std::string>{"first scale=0.30", "second"}));
    ExpectState(0.6f, 0.02f, false);
}

// With the flag reading false during an overlapping slow motion, a pause must still win.
TEST_F(TimeControl, PauseDuringAnOverlappingSlowMotionHolds) {
    TimeManager::PlaySlowmotion(0.3f, 1, Ease::Linear, nullptr);
    RealSeconds(0.25f);
    TimeManager::PlaySlowmotion(0.6f, 1, Ease::Linear, nullptr);
    RealSeconds(0.25f);
    TimeManager::SetTimescale(0);
    RealSeconds(1.5f);
    ExpectState(0, 0.02f, true);
}

TEST_F(TimeControl, CurveFormEasesByTheCurve) {
    // Holds at 1 for the first half, then drops to the end value.
    AnimationCurve curve{Keyframe(0, 0), Keyframe(0.5f, 0), Keyframe(1, 1)};
    TimeManager::PlaySlowmotion(0.2f, 1, curve, nullptr);
    RealSeconds(0.4f);
    EXPECT_NEAR(Time::timeScale(), 1.0f, 0.02f);
    RealSeconds(0.7f);
    ExpectState(0.2f, 0.02f, false);
}

TEST_F(TimeControl, KilledSlowMotionIsStillCompletedByTheNextSet) {
    int done = 0;
    TimeManager::PlaySlowmotion(0.3f, 1, Ease::Linear, [&] { ++done; });
    RealSeconds(0.3f);
    Tweens::KillAll(false);
    TimeManager::SetTimescale(1);
    ExpectState(1, 0.02f, false);
    EXPECT_EQ(done, 1);
}

}  // namespace
