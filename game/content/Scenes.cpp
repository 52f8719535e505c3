#include "game/content/Scenes.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Statics.hpp"
#include "engine/math/Color.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/render/Camera.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/camera/TransformFollower.hpp"
#include "game/content/BootScene.hpp"
#include "game/content/RaceLayers.hpp"
#include "game/content/RaceScene.hpp"
#include "game/content/RaceScreens.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/Database.hpp"
#include "game/core/Settings.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "game/race/RunRecorder.hpp"
#include "game/services/EventsHandler.hpp"

using namespace engine;
using namespace HC::Core;

namespace {

// The whole mix's level (see BuildAudio).
constexpr float kMasterVolume = 0.42f;
// Layer 5 is the interface: only the interface camera draws it.
constexpr int kUILayer = 5;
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

void BuildCameras() {
    auto* rig = GameObject::Create("CameraManager");
    rig->SetActive(false);

    // The game camera rides behind and above the player's boat in the boat's frame, looking slightly
    // down the slide; the boat retunes the follower when the race starts and when it dies.
    auto* main = GameObject::Create("Main Camera", rig->transform());
    main->tag = "MainCamera";
    auto* camera = main->AddComponent<Camera>();
    camera->fieldOfView = 90.0f;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 1500.0f;
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = Color(0.25f, 0.71f, 0.95f, 1.0f);
    camera->cullingMask = ~(1u << kUILayer);
    camera->depth = 0;
    main->AddComponent<AudioListener>();
    auto* follower = main->AddComponent<TransformFollower>(TransformFollower::PositionMode::localMode,
                                                           TransformFollower::RotationMode::inheritMode);
    follower->positionOffset = Vector3(0.0f, 3.0f, -6.0f);
    follower->eulerOffset = Vector3(12.0f, 0.0f, 0.0f);
    // Never inside the slide's shell: the camera stops short of the wall between it and the boat.
    follower->obstacleMask = (1 << RaceLayers::Wall()) | (1 << RaceLayers::Floor());

    auto* ui = GameObject::Create("UI Camera", rig->transform());
    ui->set_layer(kUILayer);
    auto* uiCamera = ui->AddComponent<Camera>();
    uiCamera->clearFlags = Camera::ClearFlags::Depth;
    uiCamera->cullingMask = 1u << kUILayer;
    uiCamera->depth = 1;

    auto* manager = rig->AddComponent<CameraManager>();
    manager->userCamera = follower;
    manager->mainCamera = camera;
    manager->uiCamera = uiCamera;
    rig->SetActive(true);
}

AudioHandler* BuildAudio() {
    // Headroom: the mixer saturates, so music, the water's rush and a few effects at once must add
    // up to less than full scale (measured on a whole race recorded with SDL's disk driver).
    Audio::SetMasterVolume(kMasterVolume);
    auto* go = GameObject::Create("AudioHandler");
    go->SetActive(false);
    auto* music = go->AddComponent<AudioSource>();
    auto* sound = go->AddComponent<AudioSource>();
    auto* loop = go->AddComponent<AudioSource>();
    for (AudioSource* s : {music, sound, loop})
        s->playOnAwake = false;
    music->loop = true;
    loop->loop = true;
    // Under the effects, as the game should sound.
    music->set_volume(0.5f);

    const SoundBank& bank = Sounds();
    music->clip = bank.music;
    auto* handler = go->AddComponent<AudioHandler>();
    handler->musicSource = music;
    handler->soundSource = sound;
    handler->soundLoopSource = loop;
    handler->defaultSoundOnState = true;
    handler->defaultMusicOnState = true;
    handler->clips = bank.clips;
    if (bank.music) handler->music[kMusicKey] = bank.music;
    go->SetActive(true);
    return handler;
}

void BuildLoadingScene() {
    BuildBootScene();
}

void BuildGameScene() {
    // First: it seeds the race's random numbers before anything else draws from them.
    GameObject::Create("RunRecorder")->AddComponent<RunRecorder>();
    BuildSession();
    BuildCameras();
    BuildAudio();
    // The race: stage manager, input and names first (the difficulty reads the level number),
    // then the bots and the race manager, then the screens.
    BuildRaceServices();
    BuildRaceConductors();
    BuildRaceScreens();
    // Level start and finish go to analytics from the session's events.
    GameObject::Create("EventsHandler")->AddComponent<EventsHandler>();
}

void RegisterGameScenes() {
    SceneManager::SetBuildList({
        {"Loading", BuildLoadingScene},
        {"Game", BuildGameScene},
    });
}

namespace {
// The sounds are read again when the next audio service is built.
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("Scenes", engine::Statics::Order::Game, [] { Bank() = SoundBank(); });
}  // namespace
