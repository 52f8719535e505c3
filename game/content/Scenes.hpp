#pragma once
// The game's scenes, built by code: index 0 "Loading" (boot) and index 1 "Game" (one load per level).

// Puts "Loading" and "Game" in the scene manager's build list.
void RegisterGameScenes();

// The builders themselves, for tests and tools that build one scene on its own.
void BuildLoadingScene();
void BuildGameScene();

// The game scene is built in this order: the session, the camera rig and the audio service
// (game/builders/GameServices.hpp, RaceScene.hpp), the race's services, its conductors and its screens.
