#include "engine/audio/MixerAudio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;
// Converted sound kept for replays; idle conversions beyond this are dropped, oldest first.
constexpr size_t kCacheBudget = 96u << 20;
// A conversion longer than this is not a game sound (an hour of stereo at 44.1 kHz is about 635 MB).
constexpr double kMaxConvertedBytes = 512.0 * 1024 * 1024;

// On a machine without a sound card libasound prints its own failure on stderr, eight lines of it,
// while the device is opened; the game reports it in one line of its log instead.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

int PitchKey(float pitch) {
    return static_cast<int>(std::lround(pitch * 100.0f));
}

int16_t ToS16(float v) {
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lround(v * 32767.0f));
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open(std::string& error) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // No format changes allowed: SDL converts for the device, so our buffers are always this format.
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kChannels, 1024, nullptr, 0) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudio> m(new MixerAudio());
    Mix_AllocateChannels(kFirstChannels);
    m->owner_.assign(kFirstChannels, 0);
    return m;
}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    for (auto& c : cache_)
        Free(*c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::Free(Converted& c) {
    if (c.chunk) Mix_FreeChunk(c.chunk);  // also halts any channel still playing it
    c.chunk = nullptr;
    cachedBytes_ -= c.pcm.size();
    c.pcm = {};
}

bool MixerAudio::InUse(const Mix_Chunk* chunk) const {
    for (int ch = 0; ch < static_cast<int>(owner_.size()); ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
    return false;
}

void MixerAudio::Trim() {
    // Conversions of clips that are gone can no longer be playing (a voice holds its clip).
    std::erase_if(cache_, [this](std::unique_ptr<Converted>& c) {
        if (!c->clip.expired()) return false;
        Free(*c);
        return true;
    });
    while (cachedBytes_ > kCacheBudget) {
        Converted* oldest = nullptr;
        for (auto& c : cache_)
            if (!InUse(c->chunk) && (!oldest || c->lastUse < oldest->lastUse)) oldest = c.get();
        if (!oldest) return;
        Free(*oldest);
        std::erase_if(cache_, [oldest](const std::unique_ptr<Converted>& c) { return c.get() == oldest; });
    }
}

Mix_Chunk* MixerAudio::ChunkFor(const std::shared_ptr<AudioClip>& clip, float pitch) {
    const int key = PitchKey(pitch);
    for (auto& c : cache_) {
        if (c->key == clip.get() && c->pitchKey == key && c->clip.lock() == clip) {
            c->lastUse = ++useCounter_;
            return c->chunk;
        }
    }
    Trim();

    // Resample to the device rate, stretched by the pitch, with linear interpolation between frames.
    const int inFrames = clip->samples(), inChannels = clip->channels();
    if (inFrames <= 0) return nullptr;
    const double step = static_cast<double>(clip->frequency()) * key / 100.0 / kFrequency;
    const double outFramesD = std::ceil(inFrames / step);
    if (outFramesD * kChannels * 2 > kMaxConvertedBytes) return nullptr;
    const size_t outFrames = static_cast<size_t>(outFramesD);
    const std::vector<float>& in = clip->data();

    auto c = std::make_unique<Converted>();
    c->clip = clip;
    c->key = clip.get();
    c->pitchKey = key;
    c->pcm.resize(outFrames * kChannels * sizeof(int16_t));
    auto* out = reinterpret_cast<int16_t*>(c->pcm.data());
    for (size_t i = 0; i < outFrames; ++i) {
        double src = static_cast<double>(i) * step;
        size_t i0 = std::min(static_cast<size_t>(src), static_cast<size_t>(inFrames - 1));
        size_t i1 = std::min(i0 + 1, static_cast<size_t>(inFrames - 1));
        float t = static_cast<float>(src - static_cast<double>(i0));
        for (int ch = 0; ch < kChannels; ++ch) {
            // Mono plays on both sides; beyond stereo, the front pair is kept.
            int from = std::min(ch, inChannels - 1);
            float a = in[i0 * inChannels + from], b = in[i1 * inChannels + from];
            out[i * kChannels + ch] = ToS16(a + (b - a) * t);
        }
    }
    c->chunk = Mix_QuickLoad_RAW(c->pcm.data(), static_cast<Uint32>(c->pcm.size()));
    if (!c->chunk) return nullptr;
    c->lastUse = ++useCounter_;
    cachedBytes_ += c->pcm.size();
    cache_.push_back(std::move(c));
    return cache_.back()->chunk;
}

int MixerAudio::FreeChannel() {
    const int n = static_cast<int>(owner_.size());
    for (int ch = 0; ch < n; ++ch)
        if (owner_[ch] == 0 || !Mix_Playing(ch)) return ch;
    if (n >= kMaxChannels) return -1;
    const int grown = std::min(kMaxChannels, n * 2);
    Mix_AllocateChannels(grown);
    owner_.resize(grown, 0);
    return n;
}

int MixerAudio::ChannelOf(VoiceId id) const {
    auto it = channelOf_.find(id);
    if (it == channelOf_.end() || owner_[it->second] != id) return -1;
    return it->second;
}

bool MixerAudio::Start(VoiceId id, const std::shared_ptr<AudioClip>& clip, float volume, float pitch,
                       bool loop) {
    Mix_Chunk* chunk = ChunkFor(clip, pitch);
    if (!chunk) return false;
    int ch = FreeChannel();
    if (ch < 0) return false;
    if (owner_[ch]) channelOf_.erase(owner_[ch]);
    Mix_Volume(ch, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        owner_[ch] = 0;
        return false;
    }
    owner_[ch] = id;
    channelOf_[id] = ch;
    return true;
}

void MixerAudio::Stop(VoiceId id) {
    int ch = ChannelOf(id);
    channelOf_.erase(id);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    owner_[ch] = 0;
}

void MixerAudio::SetPaused(VoiceId id, bool paused) {
    int ch = ChannelOf(id);
    if (ch < 0) return;
    if (paused)
        Mix_Pause(ch);
    else
        Mix_Resume(ch);
}

void MixerAudio::SetVolume(VoiceId id, float volume) {
    int ch = ChannelOf(id);
    if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

bool MixerAudio::Finished(VoiceId id, bool) {
    int ch = ChannelOf(id);
    if (ch >= 0 && Mix_Playing(ch)) return false;
    channelOf_.erase(id);
    if (ch >= 0) owner_[ch] = 0;
    return true;
}

}  // namespace engine
