#include "game/builders/GameServices.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/Resources.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/Database.hpp"
#include "game/core/Settings.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"

using namespace engine;
using namespace HC::Core;

namespace {

// The whole mix's level (see BuildAudio).
constexpr float kMasterVolume = 0.42f;
// The music track among the sounds; every other file there is an effect named after the file.
constexpr const char* kMusicFile = "music_main";
constexpr const char* kMusicKey = "main";

template <class Asset>
std::shared_ptr<const Asset> Shipped() {
    if (Asset::Loaded().empty()) Asset::Load();
    return Asset::Loaded().empty() ? nullptr : Asset::Loaded().front();
}

// The clips are read once per process: only the first audio object is ever used, but every load of
// the game scene brings one.
struct SoundBank {
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    std::shared_ptr<AudioClip> music;
    bool loaded = false;
};

SoundBank& Bank() {
    static SoundBank bank;
    return bank;
}

const SoundBank& Sounds() {
    SoundBank& bank = Bank();
    if (bank.loaded) return bank;
    bank.loaded = true;
    std::optional<std::string> folder = Resources::AssetPath("sounds");
    std::error_code ec;
    if (!folder || !std::filesystem::is_directory(*folder, ec)) {
        Log::Warning("Audio: no sounds folder under ", Resources::Root(), "; the game plays silent");
        return bank;
    }
    for (const auto& entry : std::filesystem::directory_iterator(*folder, ec)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() != ".wav" && path.extension() != ".ogg") continue;
        std::shared_ptr<AudioClip> clip = AudioClip::Load(path.string());
        if (!clip) continue;
        std::string name = path.stem().string();
        if (name == kMusicFile)
            bank.music = clip;
        else
            bank.clips[name] = clip;
    }
    return bank;
}

}  // namespace

User* BuildSession() {
    auto* go = GameObject::Create("User");
    go->SetActive(false);
    auto* user = go->AddComponent<User>();
    user->settings = Shipped<Settings>();
    user->database = Shipped<Database>();
    go->SetActive(true);

    GameObject::Create("TimeManager")->AddComponent<TimeManager>();
    return user;
}

AudioHandler* BuildAudio() {
    // Headroom: the mixer saturates, so music, the water's rush and a few effects at once must add
    // up to less than full scale (measured on a whole race recorded with SDL's disk driver).
    Audio::SetMasterVolume(kMasterVolume);
    AudioHandler* handler = AudioHandler::CreateInactive("AudioHandler");
    AudioSource* music = handler->musicSource;
    // Under the effects, as the game should sound.
    music->set_volume(0.5f);

    const SoundBank& bank = Sounds();
    music->clip = bank.music;
    handler->defaultSoundOnState = true;
    handler->defaultMusicOnState = true;
    handler->clips = bank.clips;
    if (bank.music) handler->music[kMusicKey] = bank.music;
    handler->gameObject()->SetActive(true);
    return handler;
}

namespace {
// The sounds are read again when the next audio service is built.
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("GameServices", engine::Statics::Order::Game, [] { Bank() = SoundBank(); });
}  // namespace
