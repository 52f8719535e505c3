#pragma once
// The screens of one level, laid out by code on the game's canvas: start (name and the play
// button), race HUD (progress bar, level, place), finish, failure, the pause menu, debug controls,
// the money counter, the effect layer and the black fade on top. Also the race's conductors: the
// difficulty manager (which places the bots) and the race manager. Call after the session, the
// stage manager and the camera rig exist.
#include "game/builders/LevelBuilder.hpp"

class UIManager;

UIManager* BuildRaceScreens();
void BuildRaceConductors();
// What the levels put on the player's boat: the skins worn in the shop and the tool screens.
LevelBuilder::Dressing PlayerDressing();
// The "BotsPreset" resource kind (the difficulty's bot groups); harmless to repeat.
void RegisterBotsPreset();
