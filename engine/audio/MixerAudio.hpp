#pragma once
// The sound device through SDL_mixer: one mixer channel per voice, 44.1 kHz 16-bit stereo. A clip is
// converted to the device's format once per pitch it is played at (pitch by resampling: a higher pitch
// is shorter and higher, as on a tape) and kept until the clip goes away.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.hpp"

struct Mix_Chunk;

namespace engine {

class MixerAudio : public AudioBackend {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;

    // Null, with the reason in `error`, when there is no sound device (SDL_AUDIODRIVER picks one).
    static std::unique_ptr<MixerAudio> Open(std::string& error);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool device() const override { return true; }
    bool Start(VoiceId id, const std::shared_ptr<AudioClip>& clip, float volume, float pitch,
               bool loop) override;
    void Stop(VoiceId id) override;
    void SetPaused(VoiceId id, bool paused) override;
    void SetVolume(VoiceId id, float volume) override;
    bool Finished(VoiceId id, bool clockEnded) override;

    // Bytes of converted sound held for clips.
    size_t cachedBytes() const { return cachedBytes_; }

private:
    MixerAudio() = default;
    struct Converted {
        std::weak_ptr<AudioClip> clip;
        const AudioClip* key = nullptr;
        int pitchKey = 0;
        std::vector<uint8_t> pcm;
        Mix_Chunk* chunk = nullptr;
        uint64_t lastUse = 0;
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip, float pitch);
    void Trim();
    bool InUse(const Mix_Chunk* chunk) const;
    void Free(Converted& c);
    int FreeChannel();
    int ChannelOf(VoiceId id) const;

    std::vector<std::unique_ptr<Converted>> cache_;
    size_t cachedBytes_ = 0;
    uint64_t useCounter_ = 0;
    std::vector<VoiceId> owner_;  // the voice on each mixer channel
    std::unordered_map<VoiceId, int> channelOf_;
};

}  // namespace engine
