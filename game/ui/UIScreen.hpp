#pragma once
// The base of every screen module under the game's canvas. A module is visible exactly while its
// object is active; Show and Hide fade the whole screen through its canvas group over 0.3 s on the
// unscaled clock, so screens still fade while the game is paused.
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Text.hpp"

class UIScreen : public engine::Behaviour {
public:
    static constexpr float kFadeDuration = 0.3f;

    engine::Ref<engine::ui::CanvasGroup> canvas;
    // The screen's big button, which Space, Enter and a pad's A press; may be empty.
    engine::Ref<engine::ui::Button> callToAction;
    // Raised when a hide fade has finished, just before the screen's object is deactivated.
    engine::Event<> onScreenClose;

    // Does nothing when the screen is already shown. During a hide fade it turns the fade back, so
    // a screen asked for is always the one left on screen (the home screen pauses the game when it
    // shows, and must not end hidden over a frozen race).
    virtual void Show();
    // Does nothing when the object is inactive.
    virtual void Hide();
    // Back to the screen's initial state; nothing in the base.
    virtual void Reset() {}

    // True from Hide until its fade has finished.
    bool hiding() const { return hiding_; }

protected:
    engine::Tween fade_;
    bool hiding_ = false;
};

// An offer's "No thanks" link comes into reach `seconds` of unscaled time from now: its button takes
// presses again and the text fades to half over a second. Nothing happens once the link is destroyed.
engine::Tween RevealDeclineLink(engine::ui::Text* link, float seconds);
