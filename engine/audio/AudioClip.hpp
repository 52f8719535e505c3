#pragma once
// A sound in memory: interleaved float samples in -1..1 at the clip's own rate. Clips are shared,
// read-only data (hold them by shared_ptr); they load without a sound device, so a silent run knows
// every clip's length too.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    std::string name;

    // A WAV (PCM, float, ADPCM or mu-law, as SDL reads them) or Ogg Vorbis file, told apart by its first
    // bytes. Null, with one log line naming the file, when it cannot be read.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    static std::shared_ptr<AudioClip> LoadFromMemory(const void* bytes, size_t size, const std::string& name);
    // Samples a tool made: `interleaved` holds channels values per frame. Null (logged) for 0 or more than
    // 8 channels, a rate outside 1..384000 Hz, or a sample count that is not a whole number of frames.
    // Values outside -1..1 are clipped when played; NaN and infinities play as silence.
    static std::shared_ptr<AudioClip> Create(const std::string& name, std::vector<float> interleaved,
                                             int channels, int frequency);

    // Seconds.
    float length() const { return frequency_ > 0 ? static_cast<float>(samples()) / frequency_ : 0.0f; }
    // Frames (samples per channel).
    int samples() const { return channels_ > 0 ? static_cast<int>(data_.size() / channels_) : 0; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    const std::vector<float>& data() const { return data_; }

    // Use the factories; public only for make_shared.
    struct Private {};
    AudioClip(Private, std::string name, std::vector<float> data, int channels, int frequency)
        : name(std::move(name)), data_(std::move(data)), channels_(channels), frequency_(frequency) {}

private:
    std::vector<float> data_;
    int channels_ = 1;
    int frequency_ = 44100;
};

}  // namespace engine
