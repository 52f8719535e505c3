#pragma once
// The mixer behind AudioSource: every sound that plays is a voice here. Voices are started at the end of
// the frame they were asked for (so a sound played and paused in the same frame never makes a noise) and
// their clocks advance on the unscaled clock: audio ignores the time scale, as the game expects of it.
//
// The first use opens the sound device through SDL_mixer. With no device the game carries on silent: one
// log line, and every voice still plays out on the clock, so isPlaying and time behave the same.
// Main thread only.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.hpp"

namespace engine {

using VoiceId = int;  // 0 is no voice

// Where voices sound: SDL_mixer, or nowhere.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // True when sound reaches a device.
    virtual bool device() const = 0;
    // Starts at once; false when the voice cannot play (no free channel, an empty clip).
    virtual bool Start(VoiceId id, const std::shared_ptr<AudioClip>& clip, float volume, float pitch,
                       bool loop) = 0;
    virtual void Stop(VoiceId id) = 0;
    virtual void SetPaused(VoiceId id, bool paused) = 0;
    virtual void SetVolume(VoiceId id, float volume) = 0;
    // Whether a started voice has ended on its own; `clockEnded` is the clock's view (a one-shot
    // whose length has passed).
    virtual bool Finished(VoiceId id, bool clockEnded) = 0;
};

class Audio {
public:
    // volume 0..1, pitch 0.05..3 (clamped). Returns 0 for a null clip.
    static VoiceId Play(std::shared_ptr<AudioClip> clip, float volume, float pitch, bool loop);
    static void Stop(VoiceId id);
    static void SetPaused(VoiceId id, bool paused);
    static void SetVolume(VoiceId id, float volume);
    // Playing or paused, or waiting for the end of the frame to start; false once ended or stopped.
    static bool IsAlive(VoiceId id);
    static bool IsPaused(VoiceId id);
    // Seconds into the clip (wrapped for a loop).
    static float Position(VoiceId id);
    static int voiceCount();

    // Every voice, with AudioListener's global volume and pause on top.
    static float masterVolume();
    static void SetMasterVolume(float volume);
    static bool pausedAll();
    static void SetPausedAll(bool paused);

    // Opens the device (or goes silent) and registers the frame hook; the first Play does it too.
    static void Init();
    // Stops every voice and closes the device; the next use opens it again.
    static void Shutdown();
    // No device for this process's tests: voices play out on the clock only.
    static void UseSilent();
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static bool deviceOpen();
    // Shutdown, global volume 1, not paused; the no-device line may be logged again.
    static void ResetForTests();

    // The end-of-frame step: starts new voices, advances clocks, drops ended voices.
    static void Update();
};

}  // namespace engine
