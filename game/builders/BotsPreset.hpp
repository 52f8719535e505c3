#pragma once
// The difficulty's bot groups: the resource kind "BotsPreset", a root placed by "position" and
// "rotation" with one boat per entry of "bots" (its "name", "skin", "position" and "SpawnPlacement"),
// each driven by a bot driver and all on hulls of the group's "drag"; the bots' manager comes last.
#include "game/builders/LevelBuilder.hpp"

// The groups' boats are dressed with `dressing.bot`; repeating it replaces the dressing.
void RegisterBotsPreset(const LevelBuilder::Dressing& dressing = {});
