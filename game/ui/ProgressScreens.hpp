#pragma once
// The progress shown after a won race and the lottery, laid out and wired into the loop after the
// race: the skin-progress bar (a step towards the next locked boat after every win, the boat unlocked
// when full), the league walk with the rank bar (experience kept in the preference store), and the
// lottery machine drawn by a camera of its own. Call after the shop and the meta flow exist.
#include <functional>

#include "engine/core/GameObject.hpp"

class UIManager;
class UIMetaFlow;

// The screens under the canvas, registered with the screen registry.
void BuildProgressScreens(UIManager* manager, engine::Transform* canvas);
// The flow's steps "skin_progress", "league" and "lottery".
void RegisterProgressSteps(UIMetaFlow* flow);

namespace progress {
// Experience a win brings, and where the rank bar keeps it.
inline constexpr const char* kXPKey = "PlayerXP";
inline constexpr const char* kRankKey = "PlayerRank";
float XPForWin(int level);
// The entry points the steps call; each runs `done` once, when the player has left the screen (at
// once when there is nothing to show). `level` is the 1-based number of the level just won.
// A step of the skin-progress bar towards the next locked boat; a full bar unlocks and selects it.
void OpenSkinProgress(std::function<void()> done);
// The league walk with the level finished, and the rank bar filling with the win's experience.
void OpenLeagueWalk(int level, std::function<void()> done);
// The lottery overlay, balls dressed as boats not owned yet (coin balls once every boat is owned).
void OpenLottery(std::function<void()> done);
}  // namespace progress
