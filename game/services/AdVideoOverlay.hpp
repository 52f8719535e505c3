#pragma once
// Draws the local ad stand-in's "video" while it is on screen: a full-screen panel with a countdown,
// a "learn more" button (a click) and a close button (closing before the end forfeits the reward).
#include "engine/core/Behaviour.hpp"

namespace engine::ui {
class CanvasGroup;
class Text;
class Button;
}  // namespace engine::ui

class AdVideoOverlay : public engine::Behaviour {
public:
    AdVideoOverlay() = default;
    AdVideoOverlay(const AdVideoOverlay&) = delete;

    engine::Ref<engine::ui::CanvasGroup> panel;
    engine::Ref<engine::ui::Text> countdown;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::Button> learnMore;

    void Start() override;
    void Update() override;

private:
    void Refresh();
};
