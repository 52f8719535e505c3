#pragma once
// The ear of the scene. Sounds are not placed in space, so a listener is optional; its statics carry the
// global volume and pause that every source plays under.
#include "engine/audio/Audio.hpp"
#include "engine/core/Behaviour.hpp"

namespace engine {

class AudioListener : public Behaviour {
public:
    // 0..1, multiplies every sound.
    static float volume() { return Audio::masterVolume(); }
    static void set_volume(float v) { Audio::SetMasterVolume(v); }
    // Holds every sound where it is; each source's own pause state is kept underneath.
    static bool pause() { return Audio::pausedAll(); }
    static void set_pause(bool p) { Audio::SetPausedAll(p); }
};

}  // namespace engine
