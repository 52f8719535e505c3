#pragma once
// A control that raises onClick when pressed and released on it (not when the press became a drag),
// while interactable.
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UIEvent.hpp"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // Clicks it from code (respects interactable).
    void Press();
};

}  // namespace engine::ui
