/*
 * Turns WAV bytes, Ogg Vorbis bytes or ready-made samples into clips of interleaved floats. Load
 * reads a whole file and passes it to LoadFromMemory, which picks the decoder by the leading bytes
 * and not by the file extension. Channel count and sample rate stay as the source has them, and
 * the same limits on both apply to decoded and created clips. Rejected input is logged and gives a
 * null pointer.
 */
#include "engine/audio/AudioClip.hpp"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;
// Larger than any sound this game ships; a bigger file is a mistake, not a clip.
constexpr size_t kMaxFileBytes = 256u << 20;

// The channel test comes first, so the remainder never divides by zero. Seven values in two
// channels fail (7 % 2 = 1); an empty vector passes.
bool ValidShape(size_t values, int channels, int frequency) {
    return channels >= 1 && channels <= kMaxChannels && frequency >= 1 && frequency <= kMaxFrequency &&
           values % static_cast<size_t>(channels) == 0;
}

std::shared_ptr<AudioClip> DecodeWav(const void* bytes, size_t size, const std::string& name) {
    // The cast to int fits, because LoadFromMemory caps size at 256 * 1048576 = 268435456 bytes.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The argument 1 makes SDL close rw itself, on failure as well, so no path here closes it.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
        Log::Error("Audio clip '", name, "': not a readable WAV file (", SDL_GetError(), ")");
        return nullptr;
    }
    std::vector<float> out;
    bool ok =
        spec.channels >= 1 && spec.channels <= kMaxChannels && spec.freq >= 1 && spec.freq <= kMaxFrequency;
    if (ok) {
        SDL_AudioCVT cvt;
        // Channels and rate are the same on both sides, so only the sample format changes. The
        // result is 0 when the data is already in that format and negative when SDL cannot convert
        // it.
        int need = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels,
                                     spec.freq);
        if (need < 0) {
            ok = false;
        } else {
            // SDL converts in place, so the buffer needs room for the growth by len_mult. For
            // example, 1000 bytes of 16-bit samples become 2000 bytes, or 500 floats.
            std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(need ? cvt.len_mult : 1));
            std::memcpy(work.data(), buf, len);
            size_t bytes = len;
            if (need) {
                cvt.buf = work.data();
                cvt.len = static_cast<int>(len);
                ok = SDL_ConvertAudio(&cvt) == 0;
                bytes = static_cast<size_t>(cvt.len_cvt);
            }
            if (ok) {
                out.resize(bytes / sizeof(float));
                std::memcpy(out.data(), work.data(), out.size() * sizeof(float));
                // Drops a trailing partial frame: 7 floats in stereo become 6.
                out.resize(out.size() - out.size() % spec.channels);
            }
        }
    }
    // Freed before ok is tested, so both outcomes release the buffer SDL allocated.
    SDL_FreeWAV(buf);
    if (!ok) {
        Log::Error("Audio clip '", name, "': unsupported WAV layout (", static_cast<int>(spec.channels),
                   " channels at ", spec.freq, " Hz)");
        return nullptr;
    }
    return std::make_shared<AudioClip>(AudioClip::Private{}, name, std::move(out), spec.channels, spec.freq);
}

std::shared_ptr<AudioClip> DecodeOgg(const void* bytes, size_t size, const std::string& name) {
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    // Returns samples per channel, or a negative number on failure. The decoder allocates pcm with
    // malloc, so it is released with std::free, which accepts null.
    int frames = stb_vorbis_decode_memory(static_cast<const unsigned char*>(bytes), static_cast<int>(size),
                                          &channels, &rate, &pcm);
    if (frames < 0 || !pcm || channels < 1 || channels > kMaxChannels || rate < 1 || rate > kMaxFrequency) {
        std::free(pcm);
        Log::Error("Audio clip '", name, "': not a readable Ogg Vorbis file");
        return nullptr;
    }
    std::vector<float> out(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    // Maps 16-bit values into [-1, 1): -32768 becomes -1 and 16384 becomes 0.5.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(pcm[i]) / 32768.0f;
    std::free(pcm);
    return std::make_shared<AudioClip>(AudioClip::Private{}, name, std::move(out), channels, rate);
}

// Strips directories and the last extension: "sfx/hit.big.wav" gives "hit.big". A name whose only
// dot comes first, such as ".wav", is kept whole.
std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    // Opening at the end lets tellg report the size; the seekg(0) below is then needed before
    // reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        Log::Error("Audio clip '", path, "': cannot open the file");
        return nullptr;
    }
    std::streamoff size = in.tellg();
    // tellg gives -1 on failure, so the sign is tested before the cast to an unsigned type.
    if (size < 0 || static_cast<size_t>(size) > kMaxFileBytes) {
        Log::Error("Audio clip '", path, "': too large to be a sound (", size, " bytes)");
        return nullptr;
    }
    std::vector<char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(bytes.data(), size)) {
        Log::Error("Audio clip '", path, "': cannot read the file");
        return nullptr;
    }
    // The full path serves as the name while decoding, so errors show which file failed; a loaded
    // clip then gets the short name.
    auto clip = LoadFromMemory(bytes.data(), bytes.size(), path);
    if (clip) clip->name = BaseName(path);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(const void* bytes, size_t size,
                                                     const std::string& name) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    if (size > kMaxFileBytes) {
        Log::Error("Audio clip '", name, "': too large to be a sound (", size, " bytes)");
        return nullptr;
    }
    // A RIFF header has its tag at byte 0, a 4-byte size, then the form type at byte 8, so 12
    // bytes must exist before comparing. Null bytes fall through to the error below.
    if (b && size >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0)
        return DecodeWav(bytes, size, name);
    if (b && size >= 4 && std::memcmp(b, "OggS", 4) == 0) return DecodeOgg(bytes, size, name);
    Log::Error("Audio clip '", name, "': neither a WAV nor an Ogg Vorbis file");
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<float> interleaved,
                                             int channels, int frequency) {
    if (!ValidShape(interleaved.size(), channels, frequency)) {
        Log::Error("Audio clip '", name, "': ", interleaved.size(), " samples do not make ", channels,
                   "-channel frames at ", frequency, " Hz");
        return nullptr;
    }
    return std::make_shared<AudioClip>(Private{}, name, std::move(interleaved), channels, frequency);
}

}  // namespace engine
