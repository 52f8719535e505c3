#pragma once
// The race's share of the "Game" scene: the stage manager with the level packs of assets/stages.json,
// the touch steering input and the bot names, wired into the session; and the resource kinds the race
// builds from data (levels, boats, effects), the levels' boats dressed with `dressing`. Call after the
// session object exists.
#include "game/builders/LevelBuilder.hpp"

// The camera rig: the game camera behind the player's boat (stopping short of the slide's walls) and
// the interface camera over it, with the camera manager that holds both.
void BuildCameras();
void BuildRaceServices(LevelBuilder::Dressing dressing = {});
// The resource kinds alone ("Level", "Boat", "Effect"); repeating it replaces the dressing.
void RegisterRaceContent(LevelBuilder::Dressing dressing = {});
