/*
 * Fills the race scene with its services and cameras. BuildRaceServices registers the content the
 * race is built from, then creates the stage manager, the steering input and the name database and
 * hands all three to the session. BuildCameras makes two cameras that split the layers between
 * them, under one rig with the manager that holds them. The stage manager, the names and the rig
 * are put together on inactive objects and switched on only after their data is set.
 */
#include "game/builders/RaceScene.hpp"

#include "engine/audio/AudioListener.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/math/Color.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/render/Camera.hpp"
#include "game/builders/LevelBuilder.hpp"
#include "game/builders/RaceEffects.hpp"
#include "game/builders/RaceLayers.hpp"
#include "game/builders/RaceMaterials.hpp"
#include "game/builders/RiderBuilder.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/camera/TransformFollower.hpp"
#include "game/core/Flags.hpp"
#include "game/core/Names.hpp"
#include "game/core/User.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/UserInput.hpp"

using engine::AudioListener;
using engine::Camera;
using engine::Color;
using engine::GameObject;
using engine::Vector3;
using HC::Core::CameraManager;
using HC::Core::TransformFollower;

namespace {

// Layer 5 is the interface: only the interface camera draws it.
constexpr int kUILayer = 5;

// Word lists and flags are read once per process; each scene's Names draws from fresh copies.
struct NameAssets {
    TextAsset male, female, last, hobbies;
    std::vector<std::shared_ptr<engine::ui::Sprite>> flags;
};

// Loads the lists on the first call, not at start-up, and hands out the same set from then on.
const NameAssets& Words() {
    static const NameAssets assets = [] {
        NameAssets a;
        a.male = TextAsset::Load("names/male.txt");
        a.female = TextAsset::Load("names/female.txt");
        a.last = TextAsset::Load("names/last.txt");
        a.hobbies = TextAsset::Load("names/hobbies.txt");
        a.flags = Flags::LoadSprites("names/flags.json");
        return a;
    }();
    return assets;
}

}  // namespace

// Materials and rider animations skip a second registration, while the dressing is passed on to
// LevelBuilder each time.
void RegisterRaceContent(LevelBuilder::Dressing dressing) {
    RaceMaterials::Register();
    RiderBuilder::RegisterAnimations();
    LevelBuilder::Register(std::move(dressing));
    RaceEffects::Register();
}

void BuildRaceServices(LevelBuilder::Dressing dressing) {
    RegisterRaceContent(std::move(dressing));
    // Null without a session: the objects are still built, and only the wiring at the end is
    // skipped.
    HC::Core::User* session = HC::Core::User::instance.get();

    GameObject* stages = GameObject::Create("StageManager");
    stages->SetActive(false);
    auto* manager = stages->AddComponent<HC::Core::StageManager>();
    // Missing packs are logged and do not stop the build; the stage manager is then switched on
    // without any.
    if (auto packs = engine::Resources::LoadAsset("stages.json"))
        manager->LoadPacks(*packs);
    else
        engine::Log::Error("StageManager: no usable stages.json; no level can be played");
    stages->SetActive(true);

    auto* input = GameObject::Create("UserInput")->AddComponent<HC::Core::UserInput>();

    GameObject* namesObject = GameObject::Create("Names");
    namesObject->SetActive(false);
    auto* names = namesObject->AddComponent<Names>();
    const NameAssets& words = Words();
    names->maleNamesAsset = words.male;
    names->femaleNamesAsset = words.female;
    names->lastNamesAsset = words.last;
    names->hobbies = words.hobbies;
    names->countries = words.flags;
    namesObject->SetActive(true);

    if (session) {
        session->stageManager = manager;
        session->userInput = input;
        session->namesDatabase = names;
    }
}

void BuildCameras() {
    auto* rig = GameObject::Create("CameraManager");
    // The cameras below are children of the rig, so they stay off with it until the manager has
    // its references.
    rig->SetActive(false);

    // The game camera rides behind and above the player's boat in the boat's frame, looking slightly
    // down the slide; the boat retunes the follower when the race starts and when it dies.
    auto* main = GameObject::Create("Main Camera", rig->transform());
    main->tag = "MainCamera";
    auto* camera = main->AddComponent<Camera>();
    camera->fieldOfView = 90.0f;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 1500.0f;
    // RaceLook::Apply changes this to the skybox when it reaches this camera through the
    // CameraManager.
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = Color(0.25f, 0.71f, 0.95f, 1.0f);
    // All layers but the interface: 1u << 5 is 32, so only that bit is cleared. The interface
    // camera's mask is exactly that bit, so no layer is drawn by both.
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
    // Clears depth but keeps the colours, so the interface lands on top of the game's picture
    // however near the scene is. That needs the higher depth below, which makes this camera draw
    // second.
    uiCamera->clearFlags = Camera::ClearFlags::Depth;
    uiCamera->cullingMask = 1u << kUILayer;
    uiCamera->depth = 1;

    auto* manager = rig->AddComponent<CameraManager>();
    manager->userCamera = follower;
    manager->mainCamera = camera;
    manager->uiCamera = uiCamera;
    rig->SetActive(true);
}
