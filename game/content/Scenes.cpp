#include "game/content/Scenes.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "game/builders/GameServices.hpp"
#include "game/builders/RaceScene.hpp"
#include "game/content/BootScene.hpp"
#include "game/content/RaceScreens.hpp"
#include "game/race/RunRecorder.hpp"
#include "game/services/EventsHandler.hpp"

using namespace engine;
using namespace HC::Core;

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
    // One dressing for every boat of the race: the player's from the shop, the bots' from their looks.
    const LevelBuilder::Dressing dressing = RaceDressing();
    BuildRaceServices(dressing);
    BuildRaceConductors(dressing);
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
