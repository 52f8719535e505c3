/*
 * Plays music, one-shot sounds and one looped sound through three sources on a single object. The
 * first handler to wake becomes the shared instance and is kept across scene loads; later ones do
 * no wiring. Activation runs Awake, which restores the saved switches, and then Start, which
 * listens for restarts. Update watches for each new session so that pause and resume reach the
 * sources. The switches are static, so they hold even while no service exists.
 */
#include "game/core/AudioHandler.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/SavedValues.hpp"
#include "game/core/User.hpp"

namespace HC::Core {

using engine::AudioSource;
using engine::PlayerPrefs;

// The switch is stored before the service is looked up, so it counts even with no instance. The
// playing checks keep a repeated "on" from restarting the track.
void AudioHandler::set_musicOn(bool value) {
    musicOn_ = value;
    AudioHandler* service = instance;
    if (!service) return;
    AudioSource* player = service->musicSource;
    if (!player) return;
    if (value && !player->isPlaying())
        player->Play();
    else if (!value && player->isPlaying())
        player->Stop();
}

// The object comes back inactive so the caller can finish setting it up; Awake runs when it is
// activated. Separate sources let music, loops and one-shots be stopped independently.
AudioHandler* AudioHandler::CreateInactive(const std::string& name) {
    auto* go = engine::GameObject::Create(name);
    go->SetActive(false);
    auto* music = go->AddComponent<AudioSource>();
    auto* sound = go->AddComponent<AudioSource>();
    auto* loop = go->AddComponent<AudioSource>();
    // Otherwise activation could start a source whatever the switches say.
    for (AudioSource* s : {music, sound, loop})
        s->playOnAwake = false;
    music->loop = true;
    loop->loop = true;
    auto* handler = go->AddComponent<AudioHandler>();
    handler->musicSource = music;
    handler->soundSource = sound;
    handler->soundLoopSource = loop;
    return handler;
}

void AudioHandler::Awake() {
    // A later load of the game scene brings its own audio object; the first service stays in charge.
    if (instance) return;
    // Must come before LoadAudioSettings: set_musicOn finds the player through instance, and
    // without it would store the switch but start nothing.
    instance = this;
    // The whole root is kept, because only root objects can be carried across a scene load.
    engine::SceneManager::DontDestroyOnLoad(gameObject()->transform()->root()->gameObject());
    LoadAudioSettings();
}

void AudioHandler::Start() {
    // Handlers that lost the race in Awake must not subscribe either.
    if (instance.get() != this) return;
    User::onRestartGlobal.Add(this, [this] {
        if (AudioSource* loop = soundLoopSource) loop->Stop();
        if (AudioSource* player = musicSource) player->Stop();
    });
    FollowSession();
}

void AudioHandler::Update() {
    if (instance.get() == this) FollowSession();
}

// The service outlives the session of each level, so every new one is wired when it shows up;
// following only the first would leave the music playing under the pause menu from level 2 on.
void AudioHandler::FollowSession() {
    // The followed_ check makes this cheap to call every frame and keeps one session from
    // collecting duplicate listeners.
    User* session = User::instance;
    if (!session || followed_.get() == session) return;
    followed_ = session;
    session->onGamePaused.Add(this, [this] {
        if (AudioSource* loop = soundLoopSource) loop->Pause();
        if (AudioSource* player = musicSource) player->Pause();
    });
    // A fresh play request, not an un-pause; a switched-off player stays quiet.
    session->onGameResume.Add(this, [this] {
        if (AudioSource* loop = soundLoopSource; loop && soundsOn) loop->Play();
        if (AudioSource* player = musicSource; player && musicOn_) player->Play();
    });
}

// Returns null for an unknown key, which callers treat as silence. The pointer refers into clips,
// so it holds only while that entry stays there.
const std::shared_ptr<engine::AudioClip>* AudioHandler::FindClip(const std::string& clipKey) const {
    auto it = clips.find(clipKey);
    return it == clips.end() ? nullptr : &it->second;
}

void AudioHandler::PlayClip(const std::string& clipKey) {
    if (!soundsOn) return;
    const auto* clip = FindClip(clipKey);
    AudioSource* player = soundSource;
    if (clip && player) player->PlayOneShot(*clip);
}

void AudioHandler::PlayClip(const std::string& clipKey, float volume, float pitch) {
    if (!soundsOn) return;
    const auto* clip = FindClip(clipKey);
    AudioSource* player = soundSource;
    if (!clip || !player) return;
    // Pitch belongs to the source, not to the shot, so it is set before playing.
    player->set_pitch(pitch);
    player->PlayOneShot(*clip, volume);
}

void AudioHandler::PlayClipLoop(const std::string& clipKey) {
    if (!soundsOn) return;
    const auto* clip = FindClip(clipKey);
    AudioSource* player = soundLoopSource;
    if (!clip || !player) return;
    // The loop source holds one clip, so a new loop replaces the previous one.
    player->clip = *clip;
    player->Play();
}

void AudioHandler::LoadMusic(const std::string& musicKey) {
    if (!musicOn_) return;
    auto it = music.find(musicKey);
    AudioSource* player = musicSource;
    if (it == music.end() || !player) return;
    player->clip = it->second;
    player->Play();
}

// Never ends by itself; StopRapidPlay stops it. The clip is taken by value so the coroutine keeps
// it alive between waits. With a delay of 0.5 it plays at once, then about every half second.
engine::Routine AudioHandler::Repeat(std::shared_ptr<engine::AudioClip> clip, float delay) {
    while (true) {
        if (AudioSource* player = soundSource) player->PlayOneShot(clip);
        co_await engine::WaitForSeconds{delay};
    }
}

void AudioHandler::PlayRapid(const std::string& clipKey, float delay) {
    if (!soundsOn) return;
    const auto* clip = FindClip(clipKey);
    if (!clip) return;
    // Only one repetition runs at a time. Stopping comes after the lookup, so an unknown key
    // leaves the current one running.
    StopRapidPlay();
    repeatRoutine = StartCoroutine(Repeat(*clip, delay));
}

void AudioHandler::StopRapidPlay() {
    if (repeatRoutine) StopCoroutine(repeatRoutine);
    repeatRoutine = {};
}

void AudioHandler::LoadAudioSettings() {
    // A stored 0 leaves a switch as it was at process start (off).
    if (SavedValues::Flag(kMusicKey, defaultMusicOnState)) set_musicOn(true);
    // A plain flag is enough here, while music goes through its setter because that also starts
    // the player.
    if (SavedValues::Flag(kSoundsKey, defaultSoundOnState)) soundsOn = true;
}

void AudioHandler::SaveAudioSettings() {
    PlayerPrefs::SetInt(kMusicKey, musicOn_ ? 1 : 0);
    PlayerPrefs::SetInt(kSoundsKey, soundsOn ? 1 : 0);
}

// Clears the static state, which would otherwise carry over from one test to the next.
void AudioHandler::ResetForTests() {
    instance = nullptr;
    soundsOn = false;
    musicOn_ = false;
}

}  // namespace HC::Core

namespace {
// The variable exists only so that its initialiser registers the reset during static
// initialisation.
[[maybe_unused]] const bool registeredStatics = engine::Statics::Add(
    "AudioHandler", engine::Statics::Order::Game, [] { HC::Core::AudioHandler::ResetForTests(); });
}  // namespace
