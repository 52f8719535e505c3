/*
 * Derives one visual state from the interactable flags and the pointer flags, and shows it on the
 * target graphic as a tint, a sprite or both. Pointer handlers set a flag and go through
 * EvaluateAndTransition, which compares the new state with shown_ and calls DoStateTransition when
 * they differ. Update runs the same check, so changes that arrive without a pointer event are
 * picked up as well.
 */
#include "engine/ui/Selectable.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"

namespace engine::ui {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

// Both this control's own flag and the state resolved for its CanvasGroups must allow interaction.
bool Selectable::IsInteractable() const {
    return interactable && CanvasGroupState::For(gameObject()).interactable;
}

bool Selectable::IsPressed() const {
    return isActiveAndEnabled() && IsInteractable() && pointerDown_;
}

Image* Selectable::image() const {
    return dynamic_cast<Image*>(targetGraphic.get());
}

// The order is the priority: disabled beats pressed, and pressed beats highlighted. A control held
// down while the pointer slides off therefore still shows as pressed.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnEnable() {
    // Forgetting the shown state forces the first transition through, even if the state equals the
    // one shown before.
    hasShown_ = false;
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    pointerDown_ = pointerInside_ = false;
    // Leave the graphic as it looks at rest, not stuck pressed.
    DoStateTransition(SelectionState::Normal, true);
    hasShown_ = false;
}

void Selectable::Update() {
    EvaluateAndTransition(false);
}

void Selectable::EvaluateAndTransition(bool instant) {
    SelectionState s = currentSelectionState();
    // Without this test Update would start the color fade again on each frame and it would not
    // finish.
    if (hasShown_ && s == shown_) return;
    shown_ = s;
    hasShown_ = true;
    DoStateTransition(s, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    // Screens built in code often add the image after the control.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    Graphic* g = targetGraphic.get();
    if (!g || transition == Transition::None) return;
    if (transition == Transition::ColorTint || transition == Transition::ColorTintAndSpriteSwap) {
        Color c = colors.normalColor;
        switch (state) {
            case SelectionState::Normal:
                c = colors.normalColor;
                break;
            case SelectionState::Highlighted:
                c = colors.highlightedColor;
                break;
            case SelectionState::Pressed:
                c = colors.pressedColor;
                break;
            case SelectionState::Disabled:
                c = colors.disabledColor;
                break;
        }
        // Instant changes pass a zero duration, so enabling and disabling do not fade.
        g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
    }
    if (transition == Transition::SpriteSwap || transition == Transition::ColorTintAndSpriteSwap) {
        // Swapping needs an Image; with another kind of graphic this part is skipped, while the
        // tint above still applies.
        if (Image* img = image()) {
            switch (state) {
                case SelectionState::Normal:
                    // Rest has no sprite of its own: clearing the override ends the swap.
                    img->overrideSprite = nullptr;
                    break;
                case SelectionState::Highlighted:
                    img->overrideSprite = spriteState.highlightedSprite;
                    break;
                case SelectionState::Pressed:
                    img->overrideSprite = spriteState.pressedSprite;
                    break;
                case SelectionState::Disabled:
                    img->overrideSprite = spriteState.disabledSprite;
                    break;
            }
        }
    }
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = true;
    EvaluateAndTransition(false);
}

// Releasing over the control falls back to Highlighted, because pointerInside_ is tracked apart
// from the press; releasing elsewhere gives Normal.
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransition(false);
}

}  // namespace engine::ui
