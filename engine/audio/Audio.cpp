#include "engine/audio/Audio.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/MixerAudio.hpp"
#include "engine/core/FrameHooks.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"

namespace engine {
namespace {

// Stands in when no device opens. It refuses empty clips and otherwise lets the clock alone decide
// when a voice ends.
class SilentAudio : public AudioBackend {
public:
    bool device() const override { return false; }
    bool Start(VoiceId, const std::shared_ptr<AudioClip>& clip, float, float, bool) override {
        return clip->samples() > 0;
    }
    void Stop(VoiceId) override {}
    void SetPaused(VoiceId, bool) override {}
    void SetVolume(VoiceId, float) override {}
    bool Finished(VoiceId, bool clockEnded) override { return clockEnded; }
};

struct Voice {
    VoiceId id = 0;
    std::shared_ptr<AudioClip> clip;
    float volume = 1, pitch = 1;
    // Until `started` is set the backend has never heard of this id, so nothing may be forwarded
    // to it.
    bool loop = false, paused = false, started = false;
    double position = 0;  // seconds of clip played
};

struct State {
    bool hooked = false;
    bool warned = false;
    std::unique_ptr<AudioBackend> backend;
    std::vector<Voice> voices;
    VoiceId nextId = 1;
    float master = 1;
    bool pausedAll = false;
};

State& S() {
    static State s;
    return s;
}

// The pointer goes into the voices vector, so adding or erasing a voice invalidates it.
Voice* Find(VoiceId id) {
    if (id == 0) return nullptr;
    for (auto& v : S().voices)
        if (v.id == id) return &v;
    return nullptr;
}

bool EffectivelyPaused(const Voice& v) {
    return v.paused || S().pausedAll;
}
float EffectiveVolume(const Voice& v) {
    return v.volume * S().master;
}

float Clamp01(float v) {
    // NaN would pass through std::clamp, so it is caught first; infinity also gives 0, not 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
float ClampPitch(float p) {
    return std::isfinite(p) ? std::clamp(p, 0.05f, 3.0f) : 1.0f;
}

AudioBackend& Backend() {
    Audio::Init();
    return *S().backend;
}

// Needs the backend that started the voices, so call it before replacing or resetting that
// backend.
void DropAllVoices() {
    auto& s = S();
    if (s.backend)
        for (auto& v : s.voices)
            if (v.started) s.backend->Stop(v.id);
    s.voices.clear();
}

}  // namespace

void Audio::Init() {
    auto& s = S();
    // The hook outlives Shutdown, so the flag is never cleared; a second hook would advance every
    // clock twice a frame.
    if (!s.hooked) {
        s.hooked = true;
        FrameHooks::Add(FrameHooks::Phase::EndOfFrame, [] { Audio::Update(); });
    }
    // Checked after the hook, so a backend installed by SetBackend still gets its frame step.
    if (s.backend) return;
    std::string error;
    s.backend = MixerAudio::Open(error);
    if (!s.backend) {
        // Once per process: a machine without sound says so once, not at every reopen.
        if (!s.warned) Log::Warning("Audio: no sound device (", error, "); the game carries on silent");
        s.warned = true;
        s.backend = std::make_unique<SilentAudio>();
    }
}

void Audio::Shutdown() {
    DropAllVoices();
    S().backend.reset();
}

void Audio::ResetForTests() {
    Shutdown();
    auto& s = S();
    s.warned = false;
    s.master = 1;
    s.pausedAll = false;
}

void Audio::UseSilent() {
    SetBackend(std::make_unique<SilentAudio>());
}

// A null backend makes Init open the device, or fall back to silence.
void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    DropAllVoices();
    S().backend = std::move(backend);
    Init();
}

bool Audio::deviceOpen() {
    return S().backend && S().backend->device();
}

VoiceId Audio::Play(std::shared_ptr<AudioClip> clip, float volume, float pitch, bool loop) {
    if (!clip) return 0;
    Init();
    Voice v;
    v.id = S().nextId++;
    v.clip = std::move(clip);
    v.volume = Clamp01(volume);
    v.pitch = ClampPitch(pitch);
    v.loop = loop;
    S().voices.push_back(std::move(v));
    return S().voices.back().id;
}

void Audio::Stop(VoiceId id) {
    auto& s = S();
    auto it = std::find_if(s.voices.begin(), s.voices.end(), [id](const Voice& v) { return v.id == id; });
    if (it == s.voices.end()) return;
    if (it->started) Backend().Stop(id);
    s.voices.erase(it);
}

void Audio::SetPaused(VoiceId id, bool paused) {
    Voice* v = Find(id);
    if (!v || v->paused == paused) return;
    v->paused = paused;
    // Lifting a voice's own pause under a global pause still sends true, so it stays held.
    if (v->started) Backend().SetPaused(id, EffectivelyPaused(*v));
}

void Audio::SetVolume(VoiceId id, float volume) {
    Voice* v = Find(id);
    if (!v) return;
    v->volume = Clamp01(volume);
    if (v->started) Backend().SetVolume(id, EffectiveVolume(*v));
}

bool Audio::IsAlive(VoiceId id) {
    return Find(id) != nullptr;
}
bool Audio::IsPaused(VoiceId id) {
    const Voice* v = Find(id);
    return v && v->paused;
}

float Audio::Position(VoiceId id) {
    const Voice* v = Find(id);
    if (!v) return 0;
    double len = v->clip->length();
    if (len <= 0) return 0;
    // A loop's position grows without wrapping: 5 s into a 2 s clip reads as 1.
    double p = v->loop ? std::fmod(v->position, len) : std::min(v->position, len);
    return static_cast<float>(p);
}

int Audio::voiceCount() {
    return static_cast<int>(S().voices.size());
}

float Audio::masterVolume() {
    return S().master;
}
void Audio::SetMasterVolume(float volume) {
    auto& s = S();
    s.master = Clamp01(volume);
    for (auto& v : s.voices)
        if (v.started) Backend().SetVolume(v.id, EffectiveVolume(v));
}

bool Audio::pausedAll() {
    return S().pausedAll;
}
void Audio::SetPausedAll(bool paused) {
    auto& s = S();
    if (s.pausedAll == paused) return;
    s.pausedAll = paused;
    // Voices with their own pause are already held in the backend, and a global resume must not
    // wake them.
    for (auto& v : s.voices)
        if (v.started && !v.paused) Backend().SetPaused(v.id, paused);
}

void Audio::Update() {
    auto& s = S();
    // Returning before Backend() keeps idle frames from reopening a device that Shutdown closed.
    if (s.voices.empty()) return;
    AudioBackend& b = Backend();
    const double dt = Time::unscaledDeltaTime();
    std::vector<VoiceId> ended;
    for (auto& v : s.voices) {
        if (!v.started) {
            // Asked for this frame: starts now, unless it was paused before it ever sounded.
            if (EffectivelyPaused(v)) continue;
            if (b.Start(v.id, v.clip, EffectiveVolume(v), v.pitch, v.loop))
                v.started = true;
            else
                ended.push_back(v.id);
            continue;
        }
        // A pitch of 2 over a 0.02 s frame moves the clock 0.04 s. A voice started this frame
        // first advances on the next one.
        if (!EffectivelyPaused(v)) v.position += dt * v.pitch;
        bool clockEnded = !v.loop && v.position >= v.clip->length();
        if (b.Finished(v.id, clockEnded)) ended.push_back(v.id);
    }
    // Ended ids are erased after the loop because erasing inside it would invalidate the
    // iteration.
    for (VoiceId id : ended)
        std::erase_if(s.voices, [id](const Voice& v) { return v.id == id; });
}

namespace {
// Nothing playing, full volume, not paused; the backend the program chose (a device or silence) stays.
[[maybe_unused]] const bool registered = Statics::Add("Audio", Statics::Order::Engine, [] {
    DropAllVoices();
    auto& s = S();
    s.nextId = 1;
    s.master = 1;
    s.pausedAll = false;
});
}  // namespace

}  // namespace engine
