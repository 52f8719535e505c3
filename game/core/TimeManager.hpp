#pragma once
// The one place the game changes the time scale: pause (0), resume (1), and slow motion that eases the
// scale towards a target on the unscaled clock while the physics step is shortened. Every operation is
// static and works without a TimeManager in the scene; the component only owns the change event.
#include <functional>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"

namespace HC::Core {

class TimeManager : public engine::Behaviour {
public:
    static inline engine::Ref<TimeManager> instance;
    // True while the time scale is, or is being eased, away from normal (see the operations).
    static inline bool isTimeScaleChanged = false;
    // The scale most recently asked for (the target of a slow motion, not its current value).
    static inline float previousTimeScale = 1.0f;

    // Raised with the requested scale by both operations.
    engine::Event<float> onTimeScaleChanged;

    static constexpr float kNormalFixedStep = 0.02f;
    static constexpr float kSlowmotionFixedStep = 0.015f;

    // Completes a running slow motion (its callback runs), then sets the scale.
    static void SetTimescale(float timeScale);
    // Eases the scale from 1 to endValue over duration seconds of real time; onComplete runs when it
    // ends or is cut short by the next call. A duration of exactly 0 sets endValue at once, with no
    // callback. The scale stays at endValue afterwards: returning to normal is the caller's job.
    static void PlaySlowmotion(float endValue, float duration, const engine::AnimationCurve& curve,
                               std::function<void()> onComplete);
    static void PlaySlowmotion(float endValue, float duration, engine::Ease ease,
                               std::function<void()> onComplete);

    // Normal speed, no slow motion remembered, flags at their process-start values (tests).
    static void ResetForTests();

    void Awake() override;

private:
    static void Begin(float endValue, float duration, std::function<void()> onComplete,
                      const std::function<void(engine::Tween&)>& setEase);
    // Stops the remembered slow motion and runs its completion step now.
    static void CompleteRunning();
    static void RaiseChanged(float timeScale);
};

}  // namespace HC::Core
