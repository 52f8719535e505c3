#pragma once
// The race's particle looks (wake, splash, waiting bubbles), and the resource kind "Effect" that
// makes a one-shot copy of one ({"kind": "Effect", "particles": "splash", "lifetime": 2}).
namespace engine {
class ParticleSystem;
}

class RaceEffects {
public:
    static void Wake(engine::ParticleSystem* fx);
    static void Splash(engine::ParticleSystem* fx);
    static void Idle(engine::ParticleSystem* fx);
    // With reduced motion on, thins an effect out to a share of its particles (at build time).
    static void ForComfort(engine::ParticleSystem* fx);
    static void Register();
};
