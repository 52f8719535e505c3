/*
 * Raises onClick for left clicks and code presses alike, both passing one active-and-interactable
 * check.
 */
#include "engine/ui/Button.hpp"

namespace engine::ui {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

}  // namespace engine::ui
