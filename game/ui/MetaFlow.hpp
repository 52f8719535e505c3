#pragma once
// The loop around the race, laid out and wired: the reward row of the finish and failure screens, and
// the steps after a win (the fortune wheel, the lucky box, the rating request) registered with the
// flow under the names assets/rewards.json uses. Call after the reward screens exist.
#include "engine/core/GameObject.hpp"
#include "engine/ui/CanvasGroup.hpp"

class UIScreen;

// The coins of a race on a result screen; `offer` adds the x3 video choice and its "No thanks".
void AddRaceReward(UIScreen* screen, engine::ui::CanvasGroup* doneGroup, bool offer);
// The flow component on the canvas and its steps.
void BuildMetaFlow(engine::GameObject* canvas);
