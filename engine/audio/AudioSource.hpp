#pragma once
// A player on a game object: one clip of its own (Play) and any number of overlapping one-shots.
// Sounds are not placed in space: every source plays at its volume, whatever the listener's position.
#include <memory>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Behaviour.hpp"

namespace engine {

class AudioSource : public Behaviour {
public:
    // The clip Play plays; changing it does not touch a sound already playing.
    std::shared_ptr<AudioClip> clip;
    // Read by Play.
    bool loop = false;
    // Play the clip whenever the source becomes active and enabled.
    bool playOnAwake = true;

    AudioSource() = default;
    // A copy has the same settings and plays nothing yet.
    AudioSource(const AudioSource& o);

    float volume() const { return volume_; }
    // 0..1; applies to the sounds already playing too.
    void set_volume(float v);
    float pitch() const { return pitch_; }
    // 0.05..3 (1 is normal; reverse play is not supported); applies to sounds started after the change.
    void set_pitch(float p);
    bool mute() const { return mute_; }
    void set_mute(bool m);

    // The clip of Play is sounding: started, not paused, not finished. One-shots do not count.
    bool isPlaying() const;
    // Seconds into the clip of Play (0 when none plays); held while paused.
    float time() const;

    // Starts the clip from the beginning (stopping a previous Play); one-shots go on.
    void Play();
    // Another voice that overlaps whatever plays; at volume() * volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    // Pause and UnPause act on every sound of the source, one-shots included; Stop ends them all.
    void Pause();
    void UnPause();
    void Stop();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        VoiceId id;
        float scale;
    };
    float VolumeFor(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
    bool CanPlay(const char* what);
    void Prune();

    float volume_ = 1, pitch_ = 1;
    bool mute_ = false;
    VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
