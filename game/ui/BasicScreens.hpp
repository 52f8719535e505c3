#pragma once
// Layouts of the race's own screens (UIBasicScreens) and the layers over them, laid out by code on the
// game's canvas: the start screen (name, the play button, the keys hint, the level row with the rank,
// the stretch of levels, the settings gear), the race HUD (progress bar, level, place, the pause
// button), the finish and failure cards, the pause menu (with its settings button), the debug buttons,
// the money bars, the effect layer and the popups layer.
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIMoneys.hpp"
#include "game/ui/UIPopups.hpp"

namespace engine {
class Transform;
namespace ui {
class Button;
}
}  // namespace engine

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

// On the start screen: the level about to be raced with the player's rank beside it, both read when a
// race is set up.
void AddLevelRow(HC::Core::UIStart* start);
// The buttons that open another screen, each laid out on its own screen (the composition says what it
// opens): the start screen's settings gear, the home (pause) menu's "SETTINGS", the HUD's pause button.
engine::ui::Button* AddSettingsGear(engine::Transform* start);
engine::ui::Button* AddSettingsButton(engine::Transform* home);
engine::ui::Button* AddPauseButton(engine::Transform* hud);
// Under the level row of the start screen: the stretch of five levels the next race belongs to, the
// ones won ticked and the next one pulsing, with the bar filled to the share already won.
void AddLevelStretch(engine::Transform* start);
