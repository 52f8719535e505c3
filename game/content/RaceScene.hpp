#pragma once
// The race's share of the "Game" scene: the stage manager with the level packs of assets/stages.json,
// the touch steering input and the bot names, wired into the session; and the resource kinds the race
// builds from data (levels, boats, effects). Call after the session object exists.
void BuildRaceServices();
// The resource kinds alone ("Level", "Boat", "Effect"); harmless to repeat.
void RegisterRaceContent();
