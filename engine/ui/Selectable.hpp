#pragma once
// Base of the controls (Button, Toggle, Slider): an interactable flag, a visual state (normal, pointer
// over, pressed, disabled) shown by tinting the target graphic and/or swapping its sprite.
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Color.hpp"
#include "engine/ui/EventData.hpp"
#include "engine/ui/Sprite.hpp"

namespace engine::ui {

class Graphic;
class Image;

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    // Seconds on the unscaled clock.
    float fadeDuration = 0.1f;
};

// Sprites shown instead of the image's own sprite in a state; a null entry keeps the own sprite.
struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap, ColorTintAndSpriteSwap };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    // False: the control ignores the pointer (it still blocks touches to what lies behind it).
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    // The graphic that shows the state; the image on the same object when not set.
    Ref<Graphic> targetGraphic;

    // Own flag and every canvas group above.
    bool IsInteractable() const;
    bool IsPressed() const;
    Image* image() const;
    SelectionState currentSelectionState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransition(bool instant);

private:
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    SelectionState shown_ = SelectionState::Normal;
    bool hasShown_ = false;
};

}  // namespace engine::ui
