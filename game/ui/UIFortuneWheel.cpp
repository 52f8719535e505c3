/*
 * Drives the wheel overlay as a chain of tweens and delayed calls, each step starting the next.
 * OpenWheel leads to SpinWheel, the end of the spin tween calls GiveTreasure, and a delayed call
 * then runs CloseTreasure, which either offers another spin or goes on to CloseWheel. Update runs
 * beside that chain and only adds the ticks and the pointer's motion while spinTimeLeft_ is above
 * zero. The steps share spinsComplete_, which decides when to close, and wheelAngle_, which the
 * spin tween writes and the pointer code reads. Tween callbacks hold checked references, since a
 * widget or the wheel may be destroyed before they run.
 */
#include "game/ui/UIFortuneWheel.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/Extensions.hpp"
#include "game/core/Utilities.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/WeightedLot.hpp"

using namespace engine;
using engine::ui::UITweens;

namespace {

// Without a live audio handler the clip is skipped and the wheel carries on silently.
void Play(const char* clip) {
    if (HC::Core::AudioHandler* audio = HC::Core::AudioHandler::instance.get()) audio->PlayClip(clip);
}

void ShowObject(Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

}  // namespace

void UIFortuneWheel::Awake() {
    instance = this;
}

void UIFortuneWheel::Bind(Widgets widgets, Options options) {
    widgets_ = std::move(widgets);
    options_ = std::move(options);
}

// The group is switched off only when CloseWheel's half-second fade ends, so the wheel counts as
// open until then.
bool UIFortuneWheel::isOpen() const {
    return widgets_.fortuneWheelGroup && widgets_.fortuneWheelGroup->gameObject()->activeSelf();
}

// The angle is kept unwrapped beside the rotation: a spin runs through several turns, and the
// ticks and the pointer need the running total, which a rotation cannot give back.
void UIFortuneWheel::SetWheelAngle(float z) {
    wheelAngle_ = z;
    if (widgets_.wheel) widgets_.wheel->set_localRotation(Quaternion::Euler(0, 0, z));
}

void UIFortuneWheel::OpeningAnimation() {
    // Comes first so that names banned by a listener are in place when SpinWheel later builds the
    // lot.
    onOpening.Invoke();
    if (widgets_.rays) {
        // The rotation repeats without end, so one left from an earlier opening is stopped before
        // a new one is added.
        Tweens::Kill(widgets_.rays.get());
        Tweens::Rotate(widgets_.rays.get(), Vector3(0, 0, 180), 12, RotateMode::FastBeyond360)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental);
    }
    if (ui::CanvasGroup* g = widgets_.fortuneWheelGroup.get()) {
        g->gameObject()->SetActive(true);
        g->alpha = 0;
        UITweens::Fade(g, 1, 0.3f);
    }
    if (widgets_.wheelText) {
        widgets_.wheelText->set_localScale(Vector3::zero());
        Tweens::Scale(widgets_.wheelText.get(), 1.0f, 0.4f).SetEase(Ease::OutBack).SetDelay(0.1f);
    }
    if (widgets_.wheelRect) {
        widgets_.wheelRect->set_localScale(Vector3::zero());
        Tweens::Scale(widgets_.wheelRect.get(), 1.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(0.35f);
    }
    Play("treasure_open");
}

// Opens the overlay with the free spin button and does not start a spin, unlike OpenWheel.
void UIFortuneWheel::OpenWheelNotInstant() {
    if (widgets_.freeSpinButton) {
        widgets_.freeSpinButton->gameObject()->SetActive(true);
        widgets_.freeSpinButton->transform()->set_localScale(Vector3::one());
        widgets_.freeSpinButton->PlayAnimation(true);
    }
    if (widgets_.spinButton) widgets_.spinButton->gameObject()->SetActive(false);
    OpeningAnimation();
}

void UIFortuneWheel::OpenWheel() {
    if (widgets_.spinButton) widgets_.spinButton->gameObject()->SetActive(true);
    if (widgets_.freeSpinButton) widgets_.freeSpinButton->gameObject()->SetActive(false);
    // With the overlay already up, as after the first prize, there is no opening to wait for and
    // the spin starts at once.
    if (isOpen()) {
        SpinWheel();
        return;
    }
    OpeningAnimation();
    // Active but shrunk to nothing during the automatic first spin; CloseTreasure grows it back
    // for the second.
    if (widgets_.spinButton) widgets_.spinButton->transform()->set_localScale(Vector3::zero());
    // Targeted at this object so that OnDestroy can cancel the pending call.
    Tweens::DelayedCall(0.7f, this, &UIFortuneWheel::SpinWheel, true).SetTarget(this);
}

void UIFortuneWheel::HideButton(UIPerfectButton* button) {
    if (!button) return;
    button->StopAnimation(true);
    // Gone once shrunk: a button at scale 0 would still catch the touches meant for the one under it.
    Ref<UIPerfectButton> ref(button);
    Tweens::Scale(button->transform(), 0.0f, 0.4f).OnComplete([ref] {
        if (ref) ref->gameObject()->SetActive(false);
    });
}

// The two lists run in step with treasures, so an entry of the lot can be used directly as an
// index into them.
std::vector<int> UIFortuneWheel::BuildLot() const {
    std::vector<std::string> names;
    std::vector<float> chances;
    for (const WheelTreasure& t : options_.treasures) {
        names.push_back(t.treasureName);
        chances.push_back(t.chance);
    }
    return WeightedLot::Build(names, chances, banned_);
}

void UIFortuneWheel::SpinWheel() {
    if (widgets_.freeSpinButton && widgets_.freeSpinButton->gameObject()->activeSelf())
        HideButton(widgets_.freeSpinButton.get());
    HideButton(widgets_.spinButton.get());
    if (ui::Text* link = widgets_.noThanksButton.get()) {
        // CloseTreasure's fade-in waits two seconds. A spin started sooner must end it, or it
        // would compete with this fade-out.
        Tweens::Kill(link);
        Ref<ui::Text> ref(link);
        UITweens::Fade(link, 0, 0.2f).OnComplete([ref] { ShowObject(ref.get(), false); });
    }
    std::vector<int> lot = BuildLot();
    if (lot.empty()) {
        // Nothing can be won: every prize is banned or has no chance. Close rather than spin forever.
        Log::Warning("fortune wheel: every prize is banned or has no chance, closing");
        CloseWheel();
        return;
    }
    // Taking the front of the shuffled lot is the whole draw. Everything after it only steers the
    // wheel to a result already fixed.
    HC::Core::Extensions::Shuffle(lot, false);
    const int winner = lot.front();
    lastWinner_ = winner;
    // Copied because the completion callback needs the prize seconds later, and a copy does not
    // depend on options_ staying unchanged.
    const WheelTreasure win = options_.treasures[winner];
    const float a = Random::Range(win.angle.x, win.angle.y);
    // Counted at the start, so it reads 1 while the first prize is shown and 2 for the second;
    // CloseTreasure relies on that.
    spinsComplete_ += 1;
    if (widgets_.wheel) Tweens::Kill(widgets_.wheel.get());
    // The wheel always starts a spin from its rest angle inside one turn, so every spin turns forward.
    SetWheelAngle(Mathf::Repeat(wheelAngle_, 360.0f));
    const float from = wheelAngle_;
    // With 5 turns, a first spin to 45 ends at 1845, which the next spin wraps back to 45. If that
    // one draws 200, it runs from 45 to 2000; unwrapped, it would cover only 155 degrees.
    const float to = static_cast<float>(options_.spinsCount) * 360.0f + a;
    Ref<UIFortuneWheel> self(this);
    Tween spin = Tweens::Value(from, to, options_.spinDuration, [self](float z) {
                     if (self) self->SetWheelAngle(z);
                 }).SetTarget(widgets_.wheel ? static_cast<const Object*>(widgets_.wheel.get()) : this);
    // A curve without keys means none was set, and the built-in easing is used.
    if (options_.spinWheelCurve.length() > 0)
        spin.SetEase(options_.spinWheelCurve);
    else
        spin.SetEase(Ease::OutQuart);
    spin.OnComplete([self, win] {
        if (self) self->GiveTreasure(win);
    });
    spinTimeLeft_ = options_.spinDuration;
    // Follows the wrapped start angle. Left at the last spin's value, near 1845, it would set off
    // a tick on the first frame.
    tickAngle_ = wheelAngle_;
    pointerTarget_ = 0;
    pointerCurrent_ = 0;
    previousWheelAngle_ = 0;
    Play("UI_skin_progress");
}

void UIFortuneWheel::Update() {
    if (spinTimeLeft_ <= 0) return;
    spinTimeLeft_ -= Time::deltaTime();
    TickAndPointer();
}

void UIFortuneWheel::TickAndPointer() {
    const float z = wheelAngle_;
    // Measured from the angle of the last tick: starting at 45, a frame at 118 ticks, and the next
    // tick needs more than 188. However far the wheel moves in a frame, it gives one tick at most.
    if (std::fabs(z - tickAngle_) > 70) {
        Haptics::Light();
        Play("UI_shop_select_slot");
        tickAngle_ = z;
    }
    if (widgets_.arrow) {
        // Measured in the frame's own units, so the reach does not change with the window size.
        const Transform* frame = widgets_.wheelRect ? static_cast<const Transform*>(widgets_.wheelRect.get())
                                                    : widgets_.arrow->parent();
        auto local = [frame](const Transform* t) {
            return frame ? frame->InverseTransformPoint(t->position()) : t->position();
        };
        const Vector3 tip = local(widgets_.arrow.get());
        for (const Ref<Transform>& peg : widgets_.arrowTargets) {
            if (!peg) continue;
            if (Vector3::Distance(tip, local(peg.get())) >= options_.pegReach) continue;
            // Each peg in reach pushes the target 20 degrees against the turn, up to 40: from 0 it
            // goes to -20, then -40 and stays there. A wheel that has not moved since the last
            // frame pushes nothing.
            if (z > previousWheelAngle_)
                pointerTarget_ = std::clamp(pointerTarget_ - 20, -40.0f, 0.0f);
            else if (z < previousWheelAngle_)
                pointerTarget_ = std::clamp(pointerTarget_ + 20, 0.0f, 40.0f);
        }
    }
    // Stored only after the pegs have been checked, since they need the last frame's angle to tell
    // the direction.
    previousWheelAngle_ = z;
    // The pointer chases the target instead of jumping to it; rotationDamp_ carries its speed from
    // one frame to the next.
    pointerCurrent_ = HC::Core::Utilities::SmoothDamp(pointerCurrent_, pointerTarget_, rotationDamp_, 0.1f);
    if (widgets_.arrow) widgets_.arrow->set_localRotation(Quaternion::Euler(0, 0, pointerCurrent_));
    // The target sinks back at 90 degrees a second, so a full 40-degree flick takes about 0.44
    // seconds to fade if no other peg comes near.
    const float step = 90 * Time::deltaTime();
    if (pointerTarget_ > 0) pointerTarget_ -= step;
    if (pointerTarget_ < 0) pointerTarget_ += step;
}

void UIFortuneWheel::GiveTreasure(const WheelTreasure& winner) {
    spinTimeLeft_ = 0;
    // A character prize enlarges the icon to 1.5, so the size is put back before each prize.
    if (widgets_.treasureIcon) widgets_.treasureIcon->transform()->set_localScale(Vector3::one());
    if (ui::CanvasGroup* g = widgets_.treasureGroup.get()) {
        g->gameObject()->SetActive(true);
        g->alpha = 0;
        UITweens::Fade(g, 1, 0.2f);
    }
    // A prize without its own art leaves the sprite already on the card.
    if (widgets_.treasureIcon && winner.icon) widgets_.treasureIcon->sprite = winner.icon;
    if (widgets_.treasureBackground && winner.treasureBackground)
        widgets_.treasureBackground->sprite = winner.treasureBackground;
    Haptics::Medium();
    if (widgets_.treasureRect) {
        widgets_.treasureRect->set_localScale(Vector3::zero());
        Tweens::Scale(widgets_.treasureRect.get(), 1.6f, 0.5f).SetEase(Ease::OutBack);
    }
    if (widgets_.treasureInfo) {
        widgets_.treasureInfo->set_localScale(Vector3::zero());
        Tweens::Scale(widgets_.treasureInfo.get(), 1.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f);
    }
    if (widgets_.treasureRays) {
        Tweens::Kill(widgets_.treasureRays.get());
        Tweens::Rotate(widgets_.treasureRays.get(), Vector3(0, 0, 180), 3, RotateMode::LocalAxisAdd)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental);
    }
    const bool gold = winner.treasureName.find("Gold") != std::string::npos;
    // Gold is tested first, so a name holding both words counts as gold and just one of the two
    // icons is shown.
    const bool ruby = !gold && winner.treasureName.find("Ruby") != std::string::npos;
    if (ui::Text* text = widgets_.treasureText.get()) {
        Transform* t = text->transform();
        if (gold || ruby) {
            text->text = std::to_string(winner.count) + "     ";
            if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(gold);
            if (t->childCount() > 1) t->GetChild(1)->gameObject()->SetActive(ruby);
        } else if (winner.treasureName == "Character") {
            if (widgets_.treasureIcon)
                widgets_.treasureIcon->transform()->set_localScale(Vector3::one() * 1.5f);
            text->fontSize = 35;
            text->text = "NEW CHARACTER UNLOCKED";
        } else if (winner.treasureName == "Board") {
            text->fontSize = 35;
            text->text = "NEW BOARD UNLOCKED";
        } else {
            text->text = winner.treasureName;
        }
    }
    Play("moneyGet");
    // Raised once the card is filled in, so listeners run with the prize already set up on screen.
    onTreasureGiven.Invoke(winner);
    // Currency prizes stay up a second longer than the others. The call is targeted at this
    // object, so it is cancelled if the wheel is destroyed first.
    Tweens::DelayedCall(gold || ruby ? 4.5f : 3.5f, this, &UIFortuneWheel::CloseTreasure).SetTarget(this);
}

void UIFortuneWheel::CloseTreasure() {
    if (ui::CanvasGroup* g = widgets_.treasureGroup.get()) {
        Ref<ui::CanvasGroup> ref(g);
        UITweens::Fade(g, 0, 0.2f).OnComplete([ref] { ShowObject(ref.get(), false); });
    }
    if (widgets_.treasureRays) Tweens::Kill(widgets_.treasureRays.get());
    if (ui::Text* text = widgets_.treasureText.get()) {
        Transform* t = text->transform();
        // Both currency icons go off here because GiveTreasure's other branches do not touch them;
        // one left on would show beside an unlock prize.
        for (int i = 0; i < 2 && i < t->childCount(); ++i)
            t->GetChild(i)->gameObject()->SetActive(false);
    }
    // After the first prize the count is 1 and another spin is offered; after the second it is 2
    // and the wheel closes.
    if (spinsComplete_ > 1) {
        CloseWheel();
        return;
    }
    if (UIPerfectButton* b = widgets_.spinButton.get()) {
        b->gameObject()->SetActive(true);
        // Shrunk when the first spin started: grown back so the second spin can be seen and pressed.
        Tweens::Scale(b->transform(), 1.0f, 0.3f).SetEase(Ease::OutBack);
        b->PlayAnimation(true);
    }
    if (ui::Text* link = widgets_.noThanksButton.get()) {
        link->gameObject()->SetActive(true);
        // Starts fully transparent, and the fade waits two seconds, so the spin button is seen
        // before the link.
        link->color.a = 0;
        UITweens::Fade(link, 1, 0.3f).SetDelay(2);
    }
}

// Also called by SpinWheel when the lot is empty, so it must work without a prize having been
// shown.
void UIFortuneWheel::CloseWheel() {
    if (widgets_.rays) Tweens::Kill(widgets_.rays.get());
    ShowObject(widgets_.spinButton.get(), false);
    ShowObject(widgets_.freeSpinButton.get(), false);
    spinTimeLeft_ = 0;
    if (ui::CanvasGroup* g = widgets_.fortuneWheelGroup.get()) {
        Ref<ui::CanvasGroup> ref(g);
        Ref<UIFortuneWheel> self(this);
        // Listeners hear of the closing only after the fade, when the overlay is already switched
        // off. Without a group there is no fade to wait for, and they are told at once.
        UITweens::Fade(g, 0, 0.5f).OnComplete([ref, self] {
            ShowObject(ref.get(), false);
            if (self) self->onWheelClosed.Invoke();
        });
    } else {
        onWheelClosed.Invoke();
    }
    // The next opening starts its own count, or its first prize would already close the wheel.
    spinsComplete_ = 0;
}

void UIFortuneWheel::OnDestroy() {
    // Cancels the delayed SpinWheel and CloseTreasure calls, which would otherwise come due on a
    // destroyed wheel.
    Tweens::Kill(this);
}
