#pragma once
// The audio service: sound effects, one looped sound and music by name, gated by the player's sound and
// music switches (kept in the preference store as "sounds" and "music"). The first one created lives
// for the whole process; the copies that later loads of the game scene bring stay inert.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace HC::Core {

class AudioHandler : public engine::Behaviour {
public:
    static inline engine::Ref<AudioHandler> instance;
    // Effects and the looped sound play only while this is true.
    static inline bool soundsOn = false;
    // Music plays only while this is true; switching it also starts or stops the music player.
    static bool musicOn() { return musicOn_; }
    static void set_musicOn(bool value);

    // The switches of a player who never changed them.
    bool defaultSoundOnState = true;
    bool defaultMusicOnState = true;
    engine::Ref<engine::AudioSource> musicSource;
    engine::Ref<engine::AudioSource> soundSource;
    engine::Ref<engine::AudioSource> soundLoopSource;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> music;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> clips;

    // The audio object as the game scene builds it: the music, effects and looped-sound players beside
    // the service, on an object `name` left inactive so that the clips go in before the service wakes
    // (it wakes with its game object's SetActive(true)).
    static AudioHandler* CreateInactive(const std::string& name);

    static constexpr const char* kSoundsKey = "sounds";
    static constexpr const char* kMusicKey = "music";

    // A one-shot on the effects player (overlapping earlier ones); nothing for an unknown name.
    void PlayClip(const std::string& clipKey);
    // The same at volume scale `volume`, after setting the effects player's pitch (which stays set).
    void PlayClip(const std::string& clipKey, float volume, float pitch);
    void PlayClipLoop(const std::string& clipKey);
    void LoadMusic(const std::string& musicKey);
    // Plays the clip every `delay` seconds of game time until StopRapidPlay (or the next PlayRapid).
    void PlayRapid(const std::string& clipKey, float delay);
    void StopRapidPlay();

    void LoadAudioSettings();
    void SaveAudioSettings();

    void Awake() override;
    void Start() override;
    // Wires pause and resume of each new session (one per level) as it appears.
    void Update() override;

    // Both switches off, no live service (tests).
    static void ResetForTests();

private:
    const std::shared_ptr<engine::AudioClip>* FindClip(const std::string& clipKey) const;
    engine::Routine Repeat(std::shared_ptr<engine::AudioClip> clip, float delay);
    void FollowSession();

    static inline bool musicOn_ = false;
    engine::RoutineId repeatRoutine;
    // The session whose pause and resume drive the players.
    engine::Ref<engine::Object> followed_;
};

}  // namespace HC::Core
