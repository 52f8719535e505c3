#pragma once
// The call-to-action look of a reward button: a flare sweeps across it, a white flash blinks over it and
// the button punches in scale, over and over until stopped. The cycle runs on the unscaled clock, so an
// offer shown while the game is slowed or paused (the revive offer after a crash) still shines.
#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

class UIPerfectButton : public engine::Behaviour {
public:
    // Seconds the flare needs to cross the button.
    float blinkDuration = 0.7f;
    float flashStartTime = 0.2f;
    // One half of the flash (up, then back).
    float flashDuration = 0.2f;
    float flashFade = 0.7f;
    float scaleStartTime = 0.25f;
    float scaleDuration = 1.0f;
    // Punch strength as a fraction of the button's scale.
    float scale = 0.15f;
    // Idle time at the end of each cycle.
    float delay = 1.0f;

    // The sweeping highlight, laid out at the button's left (anchored x -50 at rest).
    engine::Ref<engine::ui::Image> flare;
    // Full-size white overlay, transparent at rest.
    engine::Ref<engine::ui::Image> flash;
    std::shared_ptr<engine::ui::Sprite> normalButton, disabledButton;
    engine::Ref<engine::ui::Text> buttonText;
    // The first button of this object or its children when not set.
    engine::Ref<engine::ui::Button> button;
    bool playOnAwake = true;
    bool isPlaying = false;

    void Awake() override;

    // Makes the button interactable when asked (even if the cycle runs); starts the cycle if stopped.
    void PlayAnimation(bool enableInteractable);
    // Makes the button not interactable when asked; stops a running cycle and puts the flare, flash and
    // scale back to rest.
    void StopAnimation(bool disableInteractable);
    void Restart();

    // One cycle: the flare, flash and punch phases, then the idle delay (2.25 s with the defaults).
    float CycleDuration() const;

private:
    engine::Vector3 lastScale_ = engine::Vector3::one();
    engine::Sequence sequence_;
};
