#pragma once
// The second chance after the player's crash: a rewarded video within a six-second countdown continues
// the race, at most once per race and only with a network. The decline button wakes up after 3 s; the
// offer closes itself at 7 s with game over. Everything here runs on the unscaled clock, so it plays
// through the crash's slow motion.
#include <functional>

#include "engine/core/Event.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIScreen.hpp"

class UIReviveScreen : public UIScreen {
public:
    static constexpr const char* kPlacement = "revive_screen";
    static constexpr float kCountdownDelay = 1.0f;
    static constexpr float kCountdown = 6.0f;
    static constexpr float kDeclineDelay = 3.0f;
    static constexpr float kAutoClose = 7.0f;
    // The crash's slow motion before the offer: the scale it eases to, over how long (real seconds),
    // and when the offer opens.
    static constexpr float kCrashTimeScale = 0.25f;
    static constexpr float kCrashSlowdown = 0.5f;
    static constexpr float kOfferDelay = 0.6f;
    // After a bought revive the race pauses behind the black fade; it resumes this long after.
    static constexpr float kResumeDelay = 0.2f;

    // What the layout builds; the screen takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::Image> blackout;
        engine::Ref<engine::ui::Image> counterProgressLine;
        engine::Ref<engine::ui::Image> counterProgressCenter;
        engine::Ref<engine::ui::Text> header;
        // Optional: the seconds left, counted down over the drain.
        engine::Ref<engine::ui::Text> counterText;
        // The decline button's text; the button is found on the same object or above it.
        engine::Ref<engine::ui::Text> noThanks;
        engine::Ref<UIPerfectButton> reviveButton;
    };
    void Bind(Widgets widgets) { widgets_ = std::move(widgets); }
    const Widgets& widgets() const { return widgets_; }

    // The offer ended without a revive (declined, timed out, or not possible at all).
    std::function<void()> onReviveFailed;
    // A revive was bought in this race (the session counts them, User::revivesCount).
    bool reviveSucceded() const { return reviveSucceded_; }

    // Opens the offer; when no revive is possible it raises onReviveFailed and shows nothing.
    void Show() override;
    void Reset() override;
    bool isReviveReady() const;
    // The player's crash: the slow motion, then the offer (or, when none is possible, onReviveFailed at
    // once with the time scale left alone).
    void OfferAfterCrash(std::function<void()> onFailed);
    // The revive button.
    void Revive_Watch();
    void Revive_Callback(bool success);
    // Also the decline button (with true).
    void CloseReviveScreen(bool gameOver);

    // Seconds the offer has been open (unscaled), -1 when closed.
    float OpenFor() const;
    // Whole seconds left on the countdown (6 until it starts draining, 0 at its end).
    int SecondsLeft() const;
    void Update() override;

private:
    Widgets widgets_;
    bool reviveSucceded_ = false;
    // The pending automatic close.
    engine::Tween closeTween_;
    void ShowReviveScreen();
    engine::ui::Button* DeclineButton() const;
    void ResumeAfterRevivePause();
    bool open_ = false;
    float openedAt_ = 0;
    engine::EventToken pauseToken_;
};
