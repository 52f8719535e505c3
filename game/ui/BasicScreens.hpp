#pragma once
// Layouts of the race's own screens (UIBasicScreens) and the layers over them, laid out by code on the
// game's canvas: the start screen (name, the play button, the keys hint, the stretch of levels), the
// race HUD (progress bar, level, place), the finish and failure cards, the pause menu, the debug
// buttons, the money bars, the effect layer and the popups layer; and the comfort rows of the settings.
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIMoneys.hpp"
#include "game/ui/UIPopups.hpp"
#include "game/ui/UISettings.hpp"

namespace engine {
class Transform;
}

HC::Core::UIStart* BuildStart(engine::Transform* canvas);
HC::Core::UIGame* BuildHud(engine::Transform* canvas);
HC::Core::UIFinish* BuildFinish(engine::Transform* canvas);
HC::Core::UIFailed* BuildFailed(engine::Transform* canvas);
UIHome* BuildHome(engine::Transform* canvas);
HC::Core::UIDebug* BuildDebug(engine::Transform* canvas);
UIMoneys* BuildMoneys(engine::Transform* canvas);
// The coin that flies to the money bar.
void BuildEffects(engine::Transform* canvas);
// The feedback layer over every screen: a centred popup text, the coin pickup, the "+1" template,
// the popup button, and confetti and smile bursts near the top of the screen. It takes no touches.
HC::Core::UIPopups* BuildPopups(engine::Transform* canvas);

// The comfort switches under the settings panel's own: each one reads and writes the store at once.
void AddComfortRows(UISettings* settings);
// Under the level row of the start screen: the stretch of five levels the next race belongs to, the
// ones won ticked and the next one pulsing, with the bar filled to the share already won.
void AddLevelStretch(engine::Transform* start);
