// The timings other parts of the game are built on: loop lengths, clocks and the phase a tween runs in.
#include <vector>

#include "TweenFixture.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"

using namespace engine;
using tween_test::TweenTest;

namespace {

using TweenTiming = TweenTest;

struct Bell : Behaviour {
    int* rings = nullptr;
    void Ring() { ++*rings; }
};

TEST_F(TweenTiming, LinearTweenReachesItsEndOnTheLastFrameAndIsGone) {
    float v = 0;
    int completes = 0;
    Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .OnComplete([&] { ++completes; });
    Frames(30);
    EXPECT_NEAR(v, 5.0f, 1e-4f);
    EXPECT_TRUE(t.IsPlaying());
    Frames(30);
    EXPECT_FLOAT_EQ(v, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTiming, YoyoLoopOfPointThreeSecondsIsBackAtPointSix) {
    float v = 0;
    int steps = 0, completes = 0;
    Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.3f)
                  .SetEase(Ease::Linear)
                  .SetLoops(2, LoopType::Yoyo)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completes; });
    Seconds(0.3);
    EXPECT_NEAR(v, 1.0f, 1e-4f);
    EXPECT_EQ(steps, 1);
    Seconds(0.15);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    Seconds(0.15);
    EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

// The camera's field-of-view rule: a request while the last change still animates is dropped; with
// ping-pong the value returns to where it started over half the time.
struct FovRule {
    float fieldOfView = 60;
    Tween fovTween;
    void SetFOV(float value, float duration, bool pingPong) {
        if (fovTween.IsActive()) return;
        float before = fieldOfView;
        auto getter = [this] { return fieldOfView; };
        auto setter = [this](float f) { fieldOfView = f; };
        fovTween = Tweens::To(getter, setter, value, duration).SetEase(Ease::Linear);
        fovTween.OnComplete([=, this] {
            if (pingPong)
                fovTween = Tweens::To(getter, setter, before, duration * 0.5f).SetEase(Ease::Linear);
        });
    }
};

TEST_F(TweenTiming, FieldOfViewPingPongReachesEightyAtOneSecondAndIsBackAtOneAndAHalf) {
    FovRule cam;
    cam.SetFOV(80, 1, true);
    Seconds(0.5);
    EXPECT_NEAR(cam.fieldOfView, 70.0f, 1e-3f);
    cam.SetFOV(120, 0.1f, false);  // ignored: the first change still runs
    Seconds(0.5);
    EXPECT_FLOAT_EQ(cam.fieldOfView, 80.0f);
    Seconds(0.25);
    EXPECT_NEAR(cam.fieldOfView, 70.0f, 1e-3f);
    cam.SetFOV(120, 0.1f, false);  // ignored: the return is the active tween now
    Seconds(0.25);
    EXPECT_FLOAT_EQ(cam.fieldOfView, 60.0f);
    EXPECT_FALSE(cam.fovTween.IsActive());
}

// One cycle of the call-to-action button with its default settings: a flare sweep of 0.7 s at 0, a
// flash up and back (0.2 s each way) at 0.2 s, a punch of the scale over 1 s at 0.25 s, then a 1 s pause,
// repeated from the cycle's first values.
TEST_F(TweenTiming, CallToActionCycleLastsTwoAndAQuarterSecondsAndRestartsFromItsFirstValues) {
    const float blinkDuration = 0.7f, flashStartTime = 0.2f, flashDuration = 0.2f, flashFade = 0.7f,
                scaleStartTime = 0.25f, scaleDuration = 1.0f, scale = 0.15f, delay = 1.0f, width = 300.0f;
    auto* button = GameObject::Create("button");
    Transform* bt = button->transform();
    bt->set_localScale(Vector3(1.2f, 1.2f, 1.2f));
    const Vector3 lastScale = bt->localScale();
    float flareX = -50.0f, flashAlpha = 0.0f;
    std::vector<float> cycleEnds;

    Sequence cycle = Tweens::CreateSequence();
    cycle.Insert(
        0, Tweens::To([&] { return flareX; }, [&](float x) { flareX = x; }, width + 50.0f, blinkDuration)
               .SetEase(Ease::Linear));
    cycle.Insert(flashStartTime, Tweens::To([&] { return flashAlpha; }, [&](float a) { flashAlpha = a; },
                                            flashFade, flashDuration)
                                     .SetLoops(2, LoopType::Yoyo));
    cycle.Insert(scaleStartTime, Tweens::PunchScale(bt, lastScale * scale, scaleDuration, 3, 1));
    cycle.AppendInterval(delay);
    cycle.SetLoops(-1, LoopType::Restart).OnStepComplete([&] { cycleEnds.push_back(Time::time()); });

    EXPECT_FLOAT_EQ(cycle.Duration(false), 2.25f);
    Seconds(0.7);
    EXPECT_FLOAT_EQ(flareX, width + 50.0f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(flashAlpha, 0.0f);       // the flash went up and came back by 0.6 s
    EXPECT_NE(bt->localScale(), lastScale);  // the punch is still swinging
    Seconds(1.25);
    ASSERT_EQ(cycleEnds.size(), 1u);
    EXPECT_NEAR(cycleEnds[0], 2.25f, 1e-4f);
    EXPECT_EQ(bt->localScale(), lastScale);
    Frames(3);
    EXPECT_GT(flareX, -50.0f);  // the second cycle sweeps the flare from its start again
    EXPECT_LT(flareX, 0.0f);
    Seconds(2.2);
    ASSERT_EQ(cycleEnds.size(), 2u);
    EXPECT_NEAR(cycleEnds[1], 4.5f, 1e-4f);
    EXPECT_TRUE(cycle.IsPlaying());
}

TEST_F(TweenTiming, UnscaledTweenPlaysAtTimeScaleZeroButItsOwnTimeScaleZeroFreezesIt) {
    float scaled = 0, unscaled = 0, frozen = 0;
    auto make = [](float& f) {
        return Tweens::To([&f] { return f; }, [&f](float x) { f = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    };
    make(scaled);
    make(unscaled).SetUpdate(true);
    make(frozen).SetUpdate(true).SetTimeScale(0);
    Time::set_timeScale(0);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(frozen, 0.0f);
    // A frozen tween is still playing: the video freeze finds it and gives it back its speed later.
    EXPECT_EQ(Tweens::PlayingTweens().size(), 3u);
}

TEST_F(TweenTiming, FreezingEveryPlayingTweenStopsUnscaledOnesUntilTheirSpeedReturns) {
    float fade = 0;
    int delayedRan = 0;
    Tweens::To([&] { return fade; }, [&](float x) { fade = x; }, 1.0f, 0.3f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    Tweens::DelayedCall(
        0.2f, [&] { delayedRan = 1; }, true);
    Seconds(0.1);
    for (Tween t : Tweens::PlayingTweens())
        t.SetTimeScale(0);
    Time::set_timeScale(0);
    Seconds(1);
    EXPECT_NEAR(fade, 1.0f / 3.0f, 1e-3f);
    EXPECT_EQ(delayedRan, 0);
    Time::set_timeScale(1);
    for (Tween t : Tweens::PlayingTweens())
        t.SetTimeScale(1);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(fade, 1.0f);
    EXPECT_EQ(delayedRan, 1);
}

TEST_F(TweenTiming, DelayedCallsRunOnTheirClock) {
    int game = 0, real = 0;
    Tweens::DelayedCall(0.5f, [&] { ++game; });
    Tweens::DelayedCall(
        0.5f, [&] { ++real; }, true);
    Tween cancelled = Tweens::DelayedCall(0.25f, [&] { ADD_FAILURE() << "a killed delayed call ran"; });
    cancelled.Kill();
    Time::set_timeScale(0.5f);
    Seconds(0.5);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Seconds(0.5);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 1);
}

TEST_F(TweenTiming, DelayedCallsOnAnOwnerRunWhileItLivesAndNotAfter) {
    int keptRings = 0, goneRings = 0;
    auto* kept = GameObject::Create("kept")->AddComponent<Bell>();
    auto* gone = GameObject::Create("gone")->AddComponent<Bell>();
    kept->rings = &keptRings;
    gone->rings = &goneRings;
    Tweens::DelayedCall(0.5f, kept, &Bell::Ring);
    Tweens::DelayedCall(0.5f, gone, &Bell::Ring);
    Tweens::DelayedCall(0.5f, kept, &Bell::Ring, true);
    // The owner is no target: killing its tweens leaves its calls standing.
    EXPECT_EQ(Tweens::Kill(kept), 0);
    Object::DestroyImmediate(gone->gameObject());
    Time::set_timeScale(0.5f);
    Seconds(0.5);
    EXPECT_EQ(keptRings, 1);  // the unscaled call
    Seconds(0.5);
    EXPECT_EQ(keptRings, 2);
    EXPECT_EQ(goneRings, 0);
}

TEST_F(TweenTiming, DelayPostponesTheStartAndTheReadingOfTheStartValue) {
    float v = 0;
    int starts = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnStart([&] { ++starts; });
    Seconds(0.25);
    v = 4;  // changed during the delay: the tween starts from here
    Seconds(0.25);
    EXPECT_EQ(starts, 1);
    Seconds(0.25);
    EXPECT_NEAR(v, 7.0f, 1e-3f);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(v, 10.0f);
}

TEST_F(TweenTiming, IncrementalLoopsAddTheChangeOnceMorePerLoop) {
    float v = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Incremental);
    Seconds(0.75);
    EXPECT_NEAR(v, 1.5f, 1e-4f);
    Seconds(0.75);
    EXPECT_FLOAT_EQ(v, 3.0f);

    // Endless turns that continue from the last one, as the rays behind the wheel do.
    auto* rays = GameObject::Create("rays");
    Tweens::Rotate(rays->transform(), Vector3(0, 0, 180), 1.0f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    Seconds(2.5);  // 450 degrees
    EXPECT_LT(Quaternion::Angle(rays->transform()->rotation(), Quaternion::Euler(0, 0, 90)), 0.01f);
}

// Records the values it sees of two tweens, one on the normal update and one on the late update.
class PhaseProbe : public Behaviour {
public:
    const float* normal = nullptr;
    const float* late = nullptr;
    std::vector<float> seenInUpdate, normalInLate, lateInLate;
    void Update() override { seenInUpdate.push_back(*normal); }
    void LateUpdate() override {
        normalInLate.push_back(*normal);
        lateInLate.push_back(*late);
    }
};

TEST_F(TweenTiming, NormalTweensStepAfterUpdateLateOnesAfterLateUpdateFixedOnesPerFixedStep) {
    float normal = 0, late = 0, fixed = 0;
    auto* probe = GameObject::Create("probe")->AddComponent<PhaseProbe>();
    probe->normal = &normal;
    probe->late = &late;
    Frames(1);  // the probe's Start
    Tweens::To([&] { return normal; }, [&](float x) { normal = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return late; }, [&](float x) { late = x; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(UpdateType::Late);
    Tween f = Tweens::To([&] { return fixed; }, [&](float x) { fixed = x; }, 1.0f, 0.1f)
                  .SetEase(Ease::Linear)
                  .SetUpdate(UpdateType::Fixed);
    const uint64_t stepsBefore = Time::fixedStepCount();
    probe->seenInUpdate.clear();
    probe->normalInLate.clear();
    probe->lateInLate.clear();
    Frames(1);
    EXPECT_FLOAT_EQ(probe->seenInUpdate[0], 0.0f);
    EXPECT_GT(probe->normalInLate[0], 0.0f);
    EXPECT_FLOAT_EQ(probe->lateInLate[0], 0.0f);
    EXPECT_GT(late, 0.0f);

    // Fixed tweens count fixed steps of 0.02 s whatever the frame time: done after exactly five.
    while (Time::fixedStepCount() - stepsBefore < 4)
        AppLoop::Frame(0.013);
    EXPECT_TRUE(f.IsActive());
    while (Time::fixedStepCount() - stepsBefore < 5)
        AppLoop::Frame(0.013);
    EXPECT_FALSE(f.IsActive());
    EXPECT_FLOAT_EQ(fixed, 1.0f);
}

TEST_F(TweenTiming, TimeScaleTweenRunsOnTheUnscaledClock) {
    Tween t = Tweens::TimeScaleTo(0.0f, 1.0f).SetEase(Ease::Linear);
    Seconds(0.5);
    EXPECT_NEAR(Time::timeScale(), 0.5f, 1e-4f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
