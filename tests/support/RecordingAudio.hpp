#pragma once
// An audio backend that plays nothing and lists every sound that started, in order, with the volume and
// pitch it got (source volume x one-shot scale x global volume). Sounds start at the end of the frame
// they were asked for, so run a frame before looking. Voices end on the clock, as on the silent backend.
// Include only from tests that link engine_audio.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"

namespace testing_support {

class RecordingAudio : public engine::AudioBackend {
public:
    struct Played {
        std::string clip;
        float volume, pitch;
        bool loop;
    };
    std::vector<Played> played;
    std::vector<std::string> stopped;

    bool device() const override { return false; }
    bool Start(engine::VoiceId id, const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch,
               bool loop) override {
        played.push_back({clip->name, volume, pitch, loop});
        names_[id] = clip->name;
        return clip->samples() > 0;
    }
    void Stop(engine::VoiceId id) override { stopped.push_back(names_[id]); }
    void SetPaused(engine::VoiceId, bool) override {}
    void SetVolume(engine::VoiceId, float) override {}
    bool Finished(engine::VoiceId, bool clockEnded) override { return clockEnded; }

    // Installs a fresh recorder (every voice playing so far is dropped); Audio owns it.
    static RecordingAudio& Install() {
        auto r = std::make_unique<RecordingAudio>();
        RecordingAudio& ref = *r;
        engine::Audio::SetBackend(std::move(r));
        return ref;
    }

private:
    std::map<engine::VoiceId, std::string> names_;
};

}  // namespace testing_support
