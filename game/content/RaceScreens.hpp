#pragma once
// The screens of one level, laid out by code on the game's canvas: start (name and the play
// button), race HUD (progress bar, level, place), finish, failure, the pause menu, debug controls,
// the money counter, the effect layer and the black fade on top. Also the race's conductors: the
// difficulty manager (which places the bots) and the race manager. Call after the session, the
// stage manager and the camera rig exist.
#include "game/builders/LevelBuilder.hpp"

class UIManager;

UIManager* BuildRaceScreens();
// The difficulty's bot groups are dressed with `dressing.bot`.
void BuildRaceConductors(const LevelBuilder::Dressing& dressing = {});
// What the race's boats wear: the player's the skins worn in the shop and the tool screens, a bot's one
// of the settings' bot looks.
LevelBuilder::Dressing RaceDressing();
// The "BotsPreset" resource kind (the difficulty's bot groups), its boats dressed with `dressing.bot`;
// repeating it replaces the dressing.
void RegisterBotsPreset(const LevelBuilder::Dressing& dressing = {});
