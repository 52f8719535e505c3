/*
 * Builds one endlessly repeating tween sequence that draws the eye to a button, and can undo it at
 * any point. PlayAnimation remembers the scale it started from and StopAnimation puts it back,
 * with isPlaying keeping the two paired so that a second start cannot record a scale in mid-punch.
 */
#include "game/ui/UIPerfectButton.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UITweens.hpp"

using namespace engine;
using namespace engine::ui;

void UIPerfectButton::Awake() {
    if (!button) button = GetComponentInChildren<Button>(true);
    if (playOnAwake) PlayAnimation(true);
}

float UIPerfectButton::CycleDuration() const {
    // With the defaults the phases end at 0.7, 0.2 + 2 * 0.2 = 0.6 and 0.25 + 1 = 1.25 s, so the
    // punch decides.
    const float active =
        std::max({blinkDuration, flashStartTime + 2 * flashDuration, scaleStartTime + scaleDuration});
    return active + delay;
}

void UIPerfectButton::PlayAnimation(bool enableInteractable) {
    if (enableInteractable && button) button->interactable = true;
    if (isPlaying) return;
    isPlaying = true;
    auto* rt = gameObject()->transformAs<RectTransform>();
    lastScale_ = rt->localScale();
    sequence_ = Tweens::CreateSequence();
    if (Image* f = flare.get()) {
        f->gameObject()->SetActive(true);
        auto* fr = f->gameObject()->transformAs<RectTransform>();
        // Ends 50 units past the width: on a 300-wide button the flare runs from -50 to 350.
        sequence_.Insert(
            0, UITweens::AnchorPosX(fr, rt->rect().width + 50, blinkDuration).SetEase(Ease::Linear));
    }
    if (Image* fl = flash.get())
        sequence_.Insert(flashStartTime,
                         UITweens::Fade(fl, flashFade, flashDuration).SetLoops(2, LoopType::Yoyo));
    sequence_.Insert(scaleStartTime, Tweens::PunchScale(rt, lastScale_ * scale, scaleDuration, 3, 1));
    // The idle pause comes after the longest phase, whatever the settings.
    sequence_.InsertCallback(CycleDuration() - delay, [] {});
    sequence_.AppendInterval(delay);
    sequence_.SetLoops(-1, LoopType::Restart).SetUpdate(true).SetTarget(this);
}

void UIPerfectButton::StopAnimation(bool disableInteractable) {
    if (disableInteractable && button) button->interactable = false;
    if (!isPlaying) return;
    isPlaying = false;
    sequence_.Kill();
    // Killing the sequence leaves everything where it was, so each animated part is reset by hand.
    if (Image* fl = flash.get()) fl->color = Color(1, 1, 1, 0);
    if (Image* f = flare.get()) {
        auto* fr = f->gameObject()->transformAs<RectTransform>();
        fr->set_anchoredPosition({-50, fr->anchoredPosition().y});
    }
    gameObject()->transform()->set_localScale(lastScale_);
}

void UIPerfectButton::Restart() {
    StopAnimation(true);
    PlayAnimation(true);
}
