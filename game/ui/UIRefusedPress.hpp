#pragma once
// A press on a button that cannot be used now, answered instead of ignored: while `refuses` holds, a
// click on the (non-interactable) button shakes it and shows `message` near it for a moment, with a
// light haptic tap. It never presses the button and changes nothing else. Sits on the button's object.
#include <functional>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventData.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

class UIRefusedPress : public engine::Behaviour,
                       public engine::ui::IPointerDownHandler,
                       public engine::ui::IPointerClickHandler {
public:
    static constexpr const char* kNotEnoughCoins = "Not enough coins";
    // Seconds the message stays before it fades.
    static constexpr float kShowFor = 1.2f;

    engine::Ref<engine::ui::Button> button;
    // Whether a press now is refused (the button's own interactable flag is not enough: a button also
    // stands still while a purchase plays or its screen fades).
    std::function<bool()> refuses;
    // The message and the group that shows it (hidden at rest), near the button.
    engine::Ref<engine::ui::Text> message;
    engine::Ref<engine::ui::CanvasGroup> messageGroup;
    std::string text = kNotEnoughCoins;
    // Presses refused so far.
    int refusedCount = 0;

    // The answer to a refused press; false (and nothing shown) when the press is not refused.
    bool Refuse();
    bool showing() const;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerClick(engine::ui::PointerEventData& e) override;
    void OnDisable() override;

private:
    engine::Tween shake_, fade_;
    engine::Vector2 home_;
    bool shaking_ = false;
    // Whether the button took presses when this one went down: the button's own click, handled first,
    // may have locked it since (a purchase that started), and that press was not refused.
    bool pressedWhileUsable_ = false;
};
