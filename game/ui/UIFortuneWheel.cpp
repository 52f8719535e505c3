/*
 * Runs the prize wheel from opening through the spin and the prize panel to closing. SpinWheel
 * draws the winner before anything moves and then turns the wheel to an angle in that prize's
 * range, so the rotation shows the result and does not decide it. When the spin ends GiveTreasure
 * shows and announces the prize, and a delayed CloseTreasure either offers one more spin or closes
 * the wheel, depending on spinsComplete. The spin tween writes wheelAngle_, from which Update
 * derives the ticks and the swing of the pointer. Absent widgets are skipped.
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

void Play(const char* clip) {
    if (HC::Core::AudioHandler* audio = HC::Core::AudioHandler::instance.get()) audio->PlayClip(clip);
}

// Takes null because tween callbacks pass in references whose object may be gone by then.
void ShowObject(Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

}  // namespace

void UIFortuneWheel::Awake() {
    instance = this;
}

bool UIFortuneWheel::isOpen() const {
    // Still true during the half-second closing fade, since CloseWheel hides the group only when
    // the fade ends.
    return fortuneWheelGroup && fortuneWheelGroup->gameObject()->activeSelf();
}

void UIFortuneWheel::SetWheelAngle(float z) {
    // Kept as a running value that can exceed 360, and kept even without a wheel object, because
    // ticks and direction are worked out from it.
    wheelAngle_ = z;
    if (wheel) wheel->set_localRotation(Quaternion::Euler(0, 0, z));
}

void UIFortuneWheel::OpeningAnimation() {
    onOpening.Invoke();
    if (rays) {
        // The turning never ends by itself, so one left from an earlier opening has to be stopped
        // first. Half a turn in 12 seconds, added up by the incremental loop, makes a full turn
        // every 24.
        Tweens::Kill(rays.get());
        Tweens::Rotate(rays.get(), Vector3(0, 0, 180), 12, RotateMode::FastBeyond360)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental);
    }
    if (ui::CanvasGroup* g = fortuneWheelGroup.get()) {
        g->gameObject()->SetActive(true);
        g->alpha = 0;
        UITweens::Fade(g, 1, 0.3f);
    }
    if (wheelText) {
        wheelText->set_localScale(Vector3::zero());
        Tweens::Scale(wheelText.get(), 1.0f, 0.4f).SetEase(Ease::OutBack).SetDelay(0.1f);
    }
    if (wheelRect) {
        wheelRect->set_localScale(Vector3::zero());
        Tweens::Scale(wheelRect.get(), 1.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(0.35f);
    }
    Play("treasure_open");
}

void UIFortuneWheel::OpenWheelNotInstant() {
    if (freeSpinButton) {
        freeSpinButton->gameObject()->SetActive(true);
        // HideButton leaves a button shrunk to zero, so its size has to be restored before it is
        // offered again.
        freeSpinButton->transform()->set_localScale(Vector3::one());
        freeSpinButton->PlayAnimation(true);
    }
    if (spinButton) spinButton->gameObject()->SetActive(false);
    OpeningAnimation();
}

void UIFortuneWheel::OpenWheel() {
    if (spinButton) spinButton->gameObject()->SetActive(true);
    if (freeSpinButton) freeSpinButton->gameObject()->SetActive(false);
    // An open wheel spins at once; a closed one plays its opening and spins by itself 0.7 seconds
    // later.
    if (isOpen()) {
        SpinWheel();
        return;
    }
    OpeningAnimation();
    // Invisible during the automatic first spin; CloseTreasure grows it back for the second.
    if (spinButton) spinButton->transform()->set_localScale(Vector3::zero());
    Ref<UIFortuneWheel> self(this);
    Tweens::DelayedCall(
        0.7f,
        [self] {
            if (self) self->SpinWheel();
        },
        true)
        .SetTarget(this);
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

std::vector<int> UIFortuneWheel::BuildLot() const {
    std::vector<std::string> names;
    std::vector<float> chances;
    // Both lists follow the order of treasures, because SpinWheel uses the numbers in the lot as
    // indices into it.
    for (const WheelTreasure& t : treasures) {
        names.push_back(t.treasureName);
        chances.push_back(t.chance);
    }
    return WeightedLot::Build(names, chances, banned);
}

void UIFortuneWheel::SpinWheel() {
    if (freeSpinButton && freeSpinButton->gameObject()->activeSelf()) HideButton(freeSpinButton.get());
    HideButton(spinButton.get());
    if (ui::Text* link = noThanksButton.get()) {
        // The link's fade-in from CloseTreasure may still be waiting out its two-second delay and
        // would bring the link back.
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
    // The first entry after the shuffle is the draw, so a prize that fills more entries of the lot
    // comes up more often.
    HC::Core::Extensions::Shuffle(lot, false);
    const int winner = lot.front();
    lastWinner_ = winner;
    // A copy, because the prize is needed again when the spin ends and should not depend on
    // treasures staying unchanged until then.
    const WheelTreasure win = treasures[winner];
    const float a = Random::Range(win.angle.x, win.angle.y);
    // Counted when the spin starts, and only once there is a prize to win, so CloseTreasure
    // already sees 1 after the first spin.
    spinsComplete += 1;
    if (wheel) Tweens::Kill(wheel.get());
    // The wheel always starts a spin from its rest angle inside one turn, so every spin turns forward.
    SetWheelAngle(Mathf::Repeat(wheelAngle_, 360.0f));
    const float from = wheelAngle_;
    // A wheel resting at 1845 was just brought back to 45. With spinsCount 5 and a landing angle
    // of 100 it runs to 1900, a turn of 1855 degrees. At least one whole turn keeps the end ahead
    // of the start for a landing angle that is not negative.
    const float to = static_cast<float>(spinsCount) * 360.0f + a;
    Ref<UIFortuneWheel> self(this);
    // Tied to the wheel when there is one, so the Kill(this) in OnDestroy does not reach this
    // tween; the callbacks check self for that reason.
    Tween spin = Tweens::Value(from, to, spinDuration, [self](float z) {
                     if (self) self->SetWheelAngle(z);
                 }).SetTarget(wheel ? static_cast<const Object*>(wheel.get()) : this);
    // A curve without keys falls back to a plain slowing-down ease.
    if (spinWheelCurve.length() > 0)
        spin.SetEase(spinWheelCurve);
    else
        spin.SetEase(Ease::OutQuart);
    spin.OnComplete([self, win] {
        if (self) self->GiveTreasure(win);
    });
    spinTimeLeft_ = spinDuration;
    // Ticks are measured from the resting angle, so the first one comes after the wheel has moved
    // more than 70 degrees.
    tickAngle_ = wheelAngle_;
    pointerTarget_ = 0;
    pointerCurrent_ = 0;
    previousWheelAngle_ = 0;
    Play("UI_skin_progress");
}

void UIFortuneWheel::Update() {
    // Ticks and pointer are worked out only while a spin is under way.
    if (spinTimeLeft_ <= 0) return;
    spinTimeLeft_ -= Time::deltaTime();
    TickAndPointer();
}

void UIFortuneWheel::TickAndPointer() {
    const float z = wheelAngle_;
    // At most one tick a frame, however far the wheel moved. The next 70 degrees count from the
    // angle where this tick fell, so a turn of 1855 degrees gives 26 ticks at most.
    if (std::fabs(z - tickAngle_) > 70) {
        Haptics::Light();
        Play("UI_shop_select_slot");
        tickAngle_ = z;
    }
    if (arrow) {
        // Measured in the frame's own units, so the reach does not change with the window size.
        const Transform* frame = wheelRect ? static_cast<const Transform*>(wheelRect.get()) : arrow->parent();
        auto local = [frame](const Transform* t) {
            return frame ? frame->InverseTransformPoint(t->position()) : t->position();
        };
        const Vector3 tip = local(arrow.get());
        for (const Ref<Transform>& peg : arrowTargets) {
            if (!peg) continue;
            // Pegs out of reach do not push. Each peg in reach adds 20 degrees against the turning
            // direction, up to 40, so a forward spin drives the target towards -40.
            if (Vector3::Distance(tip, local(peg.get())) >= pegReach) continue;
            if (z > previousWheelAngle_)
                pointerTarget_ = std::clamp(pointerTarget_ - 20, -40.0f, 0.0f);
            else if (z < previousWheelAngle_)
                pointerTarget_ = std::clamp(pointerTarget_ + 20, 0.0f, 40.0f);
        }
    }
    previousWheelAngle_ = z;
    // The arrow follows the target smoothly, since the target itself jumps in steps of 20.
    pointerCurrent_ = HC::Core::Utilities::SmoothDamp(pointerCurrent_, pointerTarget_, rotationDamp, 0.1f);
    if (arrow) arrow->set_localRotation(Quaternion::Euler(0, 0, pointerCurrent_));
    // The push wears off at 90 degrees a second, so a full 40 takes about 0.44 seconds once no peg
    // is in reach.
    const float step = 90 * Time::deltaTime();
    if (pointerTarget_ > 0) pointerTarget_ -= step;
    if (pointerTarget_ < 0) pointerTarget_ += step;
}

void UIFortuneWheel::GiveTreasure(const WheelTreasure& winner) {
    // The tween and this countdown run separately; clearing it stops the ticks even if a little
    // time is left.
    spinTimeLeft_ = 0;
    // Undoes the enlargement that a "Character" prize gives the icon further down.
    if (treasureIcon) treasureIcon->transform()->set_localScale(Vector3::one());
    if (ui::CanvasGroup* g = treasureGroup.get()) {
        g->gameObject()->SetActive(true);
        g->alpha = 0;
        UITweens::Fade(g, 1, 0.2f);
    }
    if (treasureIcon && winner.icon) treasureIcon->sprite = winner.icon;
    if (treasureBackground && winner.treasureBackground)
        treasureBackground->sprite = winner.treasureBackground;
    Haptics::Medium();
    if (treasureRect) {
        treasureRect->set_localScale(Vector3::zero());
        Tweens::Scale(treasureRect.get(), 1.6f, 0.5f).SetEase(Ease::OutBack);
    }
    if (treasureInfo) {
        treasureInfo->set_localScale(Vector3::zero());
        Tweens::Scale(treasureInfo.get(), 1.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f);
    }
    if (treasureRays) {
        Tweens::Kill(treasureRays.get());
        Tweens::Rotate(treasureRays.get(), Vector3(0, 0, 180), 3, RotateMode::LocalAxisAdd)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental);
    }
    // Matched anywhere in the name, and gold is tested first, so a name holding both words counts
    // as gold.
    const bool gold = winner.treasureName.find("Gold") != std::string::npos;
    const bool ruby = !gold && winner.treasureName.find("Ruby") != std::string::npos;
    if (ui::Text* text = treasureText.get()) {
        Transform* t = text->transform();
        if (gold || ruby) {
            text->text = std::to_string(winner.count) + "     ";
            // The first child of the text is shown for gold and the second for ruby, so their
            // order in the scene matters.
            if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(gold);
            if (t->childCount() > 1) t->GetChild(1)->gameObject()->SetActive(ruby);
        } else if (winner.treasureName == "Character") {
            if (treasureIcon) treasureIcon->transform()->set_localScale(Vector3::one() * 1.5f);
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
    // Raised as the panel appears, so listeners have the prize well before the panel closes.
    onTreasureGiven.Invoke(winner);
    Ref<UIFortuneWheel> self(this);
    // Gold and ruby stay on view a second longer. The target lets OnDestroy cancel the call.
    Tweens::DelayedCall(gold || ruby ? 4.5f : 3.5f, [self] {
        if (self) self->CloseTreasure();
    }).SetTarget(this);
}

void UIFortuneWheel::CloseTreasure() {
    if (ui::CanvasGroup* g = treasureGroup.get()) {
        Ref<ui::CanvasGroup> ref(g);
        UITweens::Fade(g, 0, 0.2f).OnComplete([ref] { ShowObject(ref.get(), false); });
    }
    if (treasureRays) Tweens::Kill(treasureRays.get());
    if (ui::Text* text = treasureText.get()) {
        Transform* t = text->transform();
        // GiveTreasure sets these two only for gold and ruby, so they are hidden here or they
        // would show beside the next prize of another kind.
        for (int i = 0; i < 2 && i < t->childCount(); ++i)
            t->GetChild(i)->gameObject()->SetActive(false);
    }
    // One opening allows two spins: after the first the button and the link are offered, after the
    // second the wheel closes.
    if (spinsComplete > 1) {
        CloseWheel();
        return;
    }
    if (UIPerfectButton* b = spinButton.get()) {
        b->gameObject()->SetActive(true);
        // Shrunk when the first spin started: grown back so the second spin can be seen and pressed.
        Tweens::Scale(b->transform(), 1.0f, 0.3f).SetEase(Ease::OutBack);
        b->PlayAnimation(true);
    }
    if (ui::Text* link = noThanksButton.get()) {
        // Active at once but transparent; the fade begins two seconds later.
        link->gameObject()->SetActive(true);
        link->color.a = 0;
        UITweens::Fade(link, 1, 0.3f).SetDelay(2);
    }
}

void UIFortuneWheel::CloseWheel() {
    if (rays) Tweens::Kill(rays.get());
    ShowObject(spinButton.get(), false);
    ShowObject(freeSpinButton.get(), false);
    spinTimeLeft_ = 0;
    if (ui::CanvasGroup* g = fortuneWheelGroup.get()) {
        Ref<ui::CanvasGroup> ref(g);
        Ref<UIFortuneWheel> self(this);
        // Listeners hear of the closing only after the fade, or at once when there is no group to
        // fade.
        UITweens::Fade(g, 0, 0.5f).OnComplete([ref, self] {
            ShowObject(ref.get(), false);
            if (self) self->onWheelClosed.Invoke();
        });
    } else {
        onWheelClosed.Invoke();
    }
    // Reset without waiting for the fade, so the next opening starts with a fresh count of spins.
    spinsComplete = 0;
}

void UIFortuneWheel::OnDestroy() {
    // Cancels the delayed spin and the delayed closing of the prize panel, which are tied to this
    // object.
    Tweens::Kill(this);
}
