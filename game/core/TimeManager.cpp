#include "game/core/TimeManager.hpp"

#include <memory>
#include <utility>

#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"
#include "engine/tween/Tweens.hpp"

namespace HC::Core {

using engine::Time;
using engine::Tween;
using engine::Tweens;

namespace {

// The completion step of one slow motion; it runs once, whichever way the slow motion ends.
struct Completion {
    std::function<void()> step;
    bool done = false;
    void Run() {
        if (done) return;
        done = true;
        step();
    }
};

// The running slow motion. Its completion step is kept apart from the tween because a restart kills
// every tween without completing it, and the shortened physics step must still be put back when the
// time scale is next set.
struct Slowmotion {
    Tween tween;
    std::shared_ptr<Completion> completion;
};

Slowmotion& Running() {
    static Slowmotion running;
    return running;
}

}  // namespace

void TimeManager::Awake() {
    instance = this;
}

void TimeManager::RaiseChanged(float timeScale) {
    if (TimeManager* manager = instance) manager->onTimeScaleChanged.Invoke(timeScale);
}

void TimeManager::CompleteRunning() {
    // Forgotten first: a callback that starts the next slow motion must not have it wiped here.
    Slowmotion taken = std::exchange(Running(), Slowmotion());
    if (!taken.completion) return;
    // Jumps the scale to the slow motion's end value; its OnComplete runs the completion step.
    taken.tween.Kill(true);
    taken.completion->Run();
}

void TimeManager::SetTimescale(float timeScale) {
    previousTimeScale = timeScale;
    // A slow motion started while another ran leaves the flag false; it is completed here all the
    // same, or it would keep easing the scale away from what was just set (a pause included).
    CompleteRunning();
    isTimeScaleChanged = timeScale != 1.0f;
    Time::set_timeScale(timeScale);
    RaiseChanged(timeScale);
}

void TimeManager::PlaySlowmotion(float endValue, float duration, const engine::AnimationCurve& curve,
                                 std::function<void()> onComplete) {
    Begin(endValue, duration, std::move(onComplete), [&curve](Tween& t) { t.SetEase(curve); });
}

void TimeManager::PlaySlowmotion(float endValue, float duration, engine::Ease ease,
                                 std::function<void()> onComplete) {
    Begin(endValue, duration, std::move(onComplete), [ease](Tween& t) { t.SetEase(ease); });
}

void TimeManager::Begin(float endValue, float duration, std::function<void()> onComplete,
                        const std::function<void(Tween&)>& setEase) {
    previousTimeScale = endValue;
    Time::set_timeScale(1.0f);
    Time::set_fixedDeltaTime(kNormalFixedStep);
    isTimeScaleChanged = true;
    RaiseChanged(endValue);
    // The previous slow motion's completion clears the flag again: during this one it reads false.
    CompleteRunning();
    if (duration == 0.0f) {
        Time::set_timeScale(endValue);
        return;
    }
    Time::set_fixedDeltaTime(kSlowmotionFixedStep);

    auto completion = std::make_shared<Completion>();
    completion->step = [onComplete = std::move(onComplete)] {
        Time::set_fixedDeltaTime(kNormalFixedStep);
        isTimeScaleChanged = false;
        if (onComplete) onComplete();
    };
    // Completing the previous one left the scale at its end value; this one starts from normal speed.
    Tween tween = Tweens::TimeScaleTo(endValue, duration).FromValue(1.0f);
    setEase(tween);
    tween.OnComplete([completion] {
        if (Running().completion == completion) Running() = Slowmotion();
        completion->Run();
    });
    Running() = Slowmotion{tween, completion};
}

void TimeManager::ResetForTests() {
    Running().tween.Kill(false);
    Running() = Slowmotion();
    isTimeScaleChanged = false;
    previousTimeScale = 1.0f;
    Time::set_timeScale(1.0f);
    Time::set_fixedDeltaTime(kNormalFixedStep);
}

}  // namespace HC::Core

namespace {
// No slow motion left running, normal time scale and fixed step.
[[maybe_unused]] const bool registeredStatics = engine::Statics::Add(
    "TimeManager", engine::Statics::Order::Game, [] { HC::Core::TimeManager::ResetForTests(); });
}  // namespace
