#pragma once
// The reward screens of the wheel family, laid out by code: the upgrades screen (opened from the start
// screen's UPGRADES button), the fortune wheel overlay and the lucky-box roulette, with their prize
// tables and the granting of what they pay (coins and gems to the wallet, skins through the shop).
// Entry points for the flow after a race: UIFortuneWheel::instance->OpenWheelNotInstant() and
// UIRoulette::Open().
#include "engine/core/Transform.hpp"

class UIManager;

#include <string>

class UIShopItem;

// The title of a prize screen that gives a skin of the shop's `category`: "NEW BOAT", "NEW SUIT",
// "NEW HELMET" (the category's name made singular), "NEW SKIN" when there is no such category.
std::string NewSkinTitle(int category);
// The same for the category `item` belongs to.
std::string NewSkinTitle(const UIShopItem* item);

// Adds the three screens to the registry and their button to the start screen.
void BuildRewardScreens(UIManager* manager, engine::Transform* canvas, engine::Transform* startScreen);
