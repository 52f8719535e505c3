/*
 * Turns a source's settings into calls on Audio, keeping one voice id for Play and a list of ids
 * with their volume scales for one-shots. Volume and mute changes reach voices already started,
 * while pitch is only handed over when a voice starts. Ids of finished one-shots stay listed until
 * a later call prunes them. Disabling or destroying the source ends its sounds.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace engine {

// The voice ids are left at their defaults, so the copy cannot stop or alter the original's
// sounds.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      clip(o.clip),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      volume_(o.volume_),
      pitch_(o.pitch_),
      mute_(o.mute_) {}

void AudioSource::Prune() {
    std::erase_if(oneShots_, [](const OneShot& s) { return !Audio::IsAlive(s.id); });
}

void AudioSource::set_volume(float v) {
    volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    Prune();
    Audio::SetVolume(main_, VolumeFor(1.0f));
    for (const auto& s : oneShots_)
        Audio::SetVolume(s.id, VolumeFor(s.scale));
}

void AudioSource::set_pitch(float p) {
    pitch_ = std::isfinite(p) ? std::clamp(p, 0.05f, 3.0f) : 1.0f;
}

void AudioSource::set_mute(bool m) {
    if (mute_ == m) return;
    mute_ = m;
    // Pushes the new result of VolumeFor to the voices; volume_ itself survives muting. With
    // volume 0.5, a one-shot of scale 0.4 drops to 0 and returns to 0.2 on unmute.
    set_volume(volume_);
}

bool AudioSource::isPlaying() const {
    return Audio::IsAlive(main_) && !Audio::IsPaused(main_);
}

float AudioSource::time() const {
    return Audio::Position(main_);
}

bool AudioSource::CanPlay(const char* what) {
    if (isActiveAndEnabled()) return true;
    Log::Warning("AudioSource on '", gameObject() ? gameObject()->name : std::string("?"), "': ", what,
                 " on a disabled or inactive source does nothing");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    Audio::Stop(main_);
    main_ = Audio::Play(clip, VolumeFor(1.0f), pitch_, loop);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !CanPlay("PlayOneShot")) return;
    float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    Prune();
    VoiceId id = Audio::Play(std::move(oneShot), VolumeFor(scale), pitch_, false);
    // An id of 0 means no voice was started, so there is nothing to track.
    if (id) oneShots_.push_back({id, scale});
}

void AudioSource::Pause() {
    Prune();
    Audio::SetPaused(main_, true);
    for (const auto& s : oneShots_)
        Audio::SetPaused(s.id, true);
}

void AudioSource::UnPause() {
    Prune();
    Audio::SetPaused(main_, false);
    for (const auto& s : oneShots_)
        Audio::SetPaused(s.id, false);
}

void AudioSource::Stop() {
    Audio::Stop(main_);
    main_ = 0;
    for (const auto& s : oneShots_)
        Audio::Stop(s.id);
    oneShots_.clear();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
