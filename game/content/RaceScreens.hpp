#pragma once
// The screens of one level put together on the game's canvas (each laid out in game/ui beside its
// behaviour), wired to each other and to the race: the start screen's level row and settings gear, the
// pause button, the popups' answers, the bars' order over the screens, the ghost's gap on the finish
// card. Also the race's conductors: the difficulty manager (which places the bots) and the race
// manager. Call after the session, the stage manager and the camera rig exist.
#include "game/builders/LevelBuilder.hpp"

class UIManager;

UIManager* BuildRaceScreens();
// The difficulty's bot groups are dressed with `dressing.bot`.
void BuildRaceConductors(const LevelBuilder::Dressing& dressing = {});
// What the race's boats wear: the player's the skins worn in the shop and the tool screens, a bot's one
// of the settings' bot looks.
LevelBuilder::Dressing RaceDressing();
