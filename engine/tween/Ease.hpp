#pragma once
// The standard Penner easing functions: each maps the linear progress t in [0, 1] to the eased progress
// (0 at t = 0, 1 at t = 1; Back and Elastic overshoot in between).
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
    Unset,  // use Tweens::defaultEase
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

struct Easing {
    // How far Back overshoots, and the Elastic defaults (amplitude 1; period 0 picks 0.3, or 0.45 in-out).
    static constexpr float kDefaultOvershoot = 1.70158f;
    static constexpr float kDefaultAmplitude = 1.0f;
    static constexpr float kDefaultPeriod = 0.0f;

    // overshootOrAmplitude: Back's overshoot, or Elastic's amplitude (values below 1 act as 1); period:
    // Elastic's period as a fraction of the duration. Other eases ignore both. Unset evaluates as Linear.
    static float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot,
                          float period = kDefaultPeriod);
    // "OutQuad" -> Ease::OutQuad, for settings files; false when the name is unknown.
    static bool Parse(const char* name, Ease& out);
    static const char* Name(Ease ease);
};

}  // namespace engine
