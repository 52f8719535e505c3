#pragma once
// A bot's name plate above its boat: the name and flag, shown when the bot is set up, faded out
// beyond a distance from the person's boat, and kept readable: never over the HUD's band at the top
// of the screen, never on top of a nearer plate, and gone while the race is paused or over (the
// pause and result screens cover the race). The boat only says when to show it and what it reads.
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/tween/Tween.hpp"

namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

class NamePlate : public engine::Behaviour {
public:
    engine::Ref<engine::ui::CanvasGroup> group;
    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::ui::Image> flag;

    // Plates of boats farther than this from the person's boat fade out (metres).
    static constexpr float kShowDistance = 80;
    // The top share of the screen where the HUD's bar, level and place sit.
    static constexpr float kHudBand = 0.3f;
    // Two plates closer than this on screen (viewport widths across, heights up) overlap.
    static constexpr float kOverlapX = 0.26f;
    static constexpr float kOverlapY = 0.05f;

    // Shows the plate with this name and flag (from the bot names).
    void Show();
    // Hides it for good (the bot was wrecked).
    void Hide();
    bool shown() const { return shown_; }
    // Whether the plate is faded in right now (after the distance, screen and overlap rules).
    bool visible() const { return wantVisible_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void FadeTo(bool visible);
    bool shown_ = false;
    bool wantVisible_ = true;
    engine::Tween fade_;
    static std::vector<NamePlate*>& All();
};
