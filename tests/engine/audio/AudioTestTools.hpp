#pragma once
// Clips made in code and a look at written sound, for the audio tests.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace audio_test {

inline std::shared_ptr<engine::AudioClip> Sine(float hz, float seconds, float amplitude = 0.8f,
                                               int rate = 44100, int channels = 1) {
    const int frames = static_cast<int>(std::lround(seconds * static_cast<float>(rate)));
    std::vector<float> s(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[static_cast<size_t>(i) * channels + c] =
                amplitude *
                std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / static_cast<float>(rate));
    return engine::AudioClip::Create("sine", std::move(s), channels, rate);
}

// A constant level: overlapping copies add up whatever their phase.
inline std::shared_ptr<engine::AudioClip> Level(float value, float seconds, int rate = 44100) {
    return engine::AudioClip::Create("level", std::vector<float>(static_cast<size_t>(seconds * rate), value),
                                     1, rate);
}

// A RIFF/WAVE file in memory around raw sample bytes.
inline std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                                const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    out.reserve(44 + data.size());
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    u32(static_cast<uint32_t>(36 + data.size()));
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(bits);
    tag("data");
    u32(static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Interleaved 16-bit stereo, as the disk audio driver writes the mix.
struct Mix {
    std::vector<int16_t> samples;
    size_t frames() const { return samples.size() / 2; }
    int16_t Left(size_t frame) const { return samples[frame * 2]; }
    int Peak(size_t from = 0, size_t to = SIZE_MAX) const {
        int peak = 0;
        for (size_t f = from; f < std::min(to, frames()); ++f)
            peak = std::max({peak, std::abs(static_cast<int>(samples[f * 2])),
                             std::abs(static_cast<int>(samples[f * 2 + 1]))});
        return peak;
    }
    // First and one past the last frame louder than `threshold`; {0, 0} when all is quieter.
    std::pair<size_t, size_t> Loud(int threshold = 64) const {
        size_t first = SIZE_MAX, last = 0;
        for (size_t f = 0; f < frames(); ++f)
            if (std::abs(static_cast<int>(Left(f))) > threshold) {
                first = std::min(first, f);
                last = f + 1;
            }
        return first == SIZE_MAX ? std::pair<size_t, size_t>{0, 0} : std::pair<size_t, size_t>{first, last};
    }
    // Sign changes per second over [from, to) of the left channel, halved: the tone's frequency.
    double Frequency(size_t from, size_t to, int rate = 44100) const {
        int crossings = 0;
        for (size_t f = from + 1; f < to; ++f)
            if ((Left(f - 1) < 0) != (Left(f) < 0)) ++crossings;
        return crossings / 2.0 / (static_cast<double>(to - from) / rate);
    }
};

}  // namespace audio_test
