#pragma once
// The reward screens of the wheel family, laid out by code: the upgrades screen (opened from the start
// screen's UPGRADES button), the fortune wheel overlay and the lucky-box roulette, with their prize
// tables and the granting of what they pay (coins and gems to the wallet, skins through the shop).
// Entry points for the flow after a race: UIFortuneWheel::instance->OpenWheelNotInstant() and
// UIRoulette::Open().
#include "engine/core/Transform.hpp"

class UIManager;

// Adds the three screens to the registry and their button to the start screen.
void BuildRewardScreens(UIManager* manager, engine::Transform* canvas, engine::Transform* startScreen);
