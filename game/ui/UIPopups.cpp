/*
 * Plays short feedback effects as tweens on the widgets that Bind hands over, and an effect whose
 * widget is absent does nothing. Tweens are registered under the widget they move, so effects that
 * reuse a widget can find and stop their earlier run before starting again. The popup button is
 * the one effect with a lasting state: popupShowed_ pairs each slide-in with one slide-out. Bursts
 * and the transition run on the unscaled clock, so a paused game does not hold them up.
 */
#include "game/ui/UIPopups.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/Utilities.hpp"

using namespace engine;
using engine::ui::RectTransform;

namespace HC::Core {

namespace {

// The group is passed as the tween's target as well as captured, which is what lets CoinPickup ask
// about and kill its fades by the group alone.
Tween FadeGroup(ui::CanvasGroup* g, float to, float duration) {
    return Tweens::To(
        g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, duration);
}

// Only the alpha changes. The colour is written straight to the field, so the graphic has to be
// marked dirty to be redrawn.
void SetAlpha(ui::Graphic* g, float a) {
    Color c = g->color;
    c.a = a;
    g->color = c;
    g->SetAllDirty();
}

Tween FadeGraphic(ui::Graphic* g, float to, float duration) {
    return Tweens::To(
        g, [g] { return g->color.a; }, [g](float a) { SetAlpha(g, a); }, to, duration);
}

// The setter reads y afresh at each step, so a vertical move made meanwhile is kept.
Tween MoveX(RectTransform* r, float x, float duration) {
    return Tweens::To(
        r, [r] { return r->anchoredPosition().x; },
        [r](float v) {
            r->set_anchoredPosition({v, r->anchoredPosition().y});
        },
        x, duration);
}

}  // namespace

void UIPopups::Bind(Widgets widgets, Options options) {
    widgets_ = std::move(widgets);
    options_ = options;
}

void UIPopups::CoinPickup(int coins) {
    ui::CanvasGroup* g = widgets_.coinsPickup.get();
    if (!g) return;
    Transform* t = g->transform();
    // Must be read before the kills below. A tween still on the group means the last pickup is on
    // screen, so amounts add up: 5 and then 3 reads "+8", while a later 3 reads "+3".
    const bool showing = Tweens::IsTweening(g);
    const int amount = showing ? coins + lastCoins_ : coins;
    if (ui::Text* text = g->GetComponentInChildren<ui::Text>(true)) text->text = "+" + std::to_string(amount);
    lastCoins_ = amount;
    Tweens::Kill(g);
    Tweens::Kill(t);
    FadeGroup(g, 1, 0.25f);
    // Counted from the call: the label is in by 0.25 s, holds until 1 s and is gone at 1.25 s.
    FadeGroup(g, 0, 0.25f).SetDelay(1.0f);
    // A punch killed halfway leaves an odd scale, and the next punch would take that as its base.
    t->set_localScale(Vector3::one());
    Tweens::PunchScale(t, Vector3(0.2f, 0.2f, 0.2f), 0.7f, 3, 0);
}

// Each call works on its own clone, so several can float at once and the template stays as laid
// out.
void UIPopups::CountOneAtPoint(Vector3 worldPos) {
    ui::Text* templateText = widgets_.addPointsText.get();
    if (!templateText) return;
    GameObject* clone = Instantiate(templateText->gameObject(), templateText->transform()->parent(), false);
    clone->SetActive(true);
    ui::Text* text = clone->GetComponent<ui::Text>();
    text->text = "+1";
    SetAlpha(text, 0);
    FadeGraphic(text, 1, 0.3f).SetEase(Ease::InOutSine);
    // The fade-out ends at 0.7 s, together with the rise below.
    FadeGraphic(text, 0, 0.35f).SetDelay(0.35f);
    auto* rect = clone->transformAs<RectTransform>();
    const CameraManager* cams = CameraManager::instance.get();
    // Has to come before the move, which is relative: it adds 35 to whatever local height the
    // clone has when it starts.
    Utilities::AllignRectToWorldPoint(rect, worldPos, cams ? cams->mainCamera.get() : nullptr,
                                      cams ? cams->uiCamera.get() : nullptr);
    Ref<GameObject> self(clone);
    Tweens::MoveLocal(rect, Vector3(0, 35, 0), 0.7f)
        .SetRelative()
        .SetEase(Ease::InOutSine)
        .OnComplete([self] {
            if (self) self->SetActive(false);
        });
}

void UIPopups::PopupOneText(const std::string& s) {
    ui::Text* text = widgets_.popupText.get();
    if (!text) return;
    Transform* t = text->transform();
    Tweens::Kill(text);
    Tweens::Kill(t);
    SetAlpha(text, 0);
    t->set_localScale(Vector3::one());
    text->text = s;
    FadeGraphic(text, 1, 0.25f);
    FadeGraphic(text, 0, 0.25f).SetDelay(1.0f);
    Tweens::PunchScale(t, Vector3(0.2f, 0.2f, 0.2f), 0.7f, 3, 0);
}

// While the button is up a further call is ignored and its clickEvent dropped; the first one stays
// in force.
void UIPopups::PopupButton(std::function<void()> clickEvent) {
    ui::Button* b = widgets_.popupButton.get();
    if (popupShowed_ || !b) return;
    popupShowed_ = true;
    // Without this the callback of an earlier popup would fire along with the new one.
    b->onClick.RemoveAllListeners();
    b->gameObject()->SetActive(true);
    b->interactable = true;
    auto* r = b->gameObject()->transformAs<RectTransform>();
    // Ends a slide-out still running from HidePopupButton, which would pull the button away and
    // switch it off.
    Tweens::Kill(r);
    MoveX(r, -50, 0.5f).SetEase(Ease::OutBack);
    // The callback runs before the hide, so popupShowed_ is still true inside it and a PopupButton
    // call made from there is ignored.
    b->onClick.AddListener(this, [this, clickEvent = std::move(clickEvent)] {
        if (clickEvent) clickEvent();
        HidePopupButton();
    });
}

void UIPopups::HidePopupButton() {
    ui::Button* b = widgets_.popupButton.get();
    if (!popupShowed_ || !b) return;
    popupShowed_ = false;
    auto* r = b->gameObject()->transformAs<RectTransform>();
    Tweens::Kill(r);
    // Clicks stop counting at once, not after the half second of sliding, so the callback cannot
    // run again on the way out.
    b->interactable = false;
    Ref<GameObject> go(b->gameObject());
    MoveX(r, 100, 0.5f).OnComplete([go] {
        if (go) go->SetActive(false);
    });
}

void UIPopups::Explode(float delay, const std::string& soundClip, bool smile) {
    // The clip name is copied because a delayed burst runs after the caller's reference may be
    // gone. The widgets are looked up when the burst plays.
    auto burst = [this, soundClip, smile] {
        if (!soundClip.empty())
            if (AudioHandler* audio = AudioHandler::instance.get()) audio->PlayClip(soundClip);
        if (ParticleSystem* ps = (smile ? widgets_.smiles : widgets_.confetti).get()) ps->Play();
        if (smile) {
            Haptics::Medium();
        } else {
            Haptics::Heavy();
        }
    };
    if (delay <= 0) {
        burst();
        return;
    }
    Tweens::DelayedCall(delay, burst, true).SetTarget(this);
}

void UIPopups::ExplodeConfetti(float delay, const std::string& soundClip) {
    Explode(delay, soundClip, false);
}
void UIPopups::ExplodeSmiles(float delay, const std::string& soundClip) {
    Explode(delay, soundClip, true);
}

void UIPopups::ScaleTransition() {
    if (RectTransform* r = widgets_.scaleTransition.get()) {
        r->gameObject()->SetActive(true);
        Tweens::Kill(r);
        const Vector3 big(options_.transitionMaxScale.x, options_.transitionMaxScale.y, 1),
            small(options_.transitionMinScale.x, options_.transitionMinScale.y, 1);
        // Starting from the large scale makes the shrink the same wherever an earlier run left the
        // shape.
        r->set_localScale(big);
        Ref<GameObject> go(r->gameObject());
        Sequence s = Tweens::CreateSequence();
        s.Append(Tweens::Scale(r, small, 0.3f).SetEase(Ease::OutSine));
        s.Append(Tweens::Scale(r, big, 0.3f).SetEase(Ease::InSine));
        s.OnComplete([go] {
            if (go) go->SetActive(false);
        });
        s.SetUpdate(true);
    }
    if (ui::Image* white = widgets_.whiteFade.get()) {
        Tweens::Kill(white);
        SetAlpha(white, 0);
        FadeGraphic(white, 1, 0.25f).SetUpdate(true);
        // White is full at 0.25 s, holds for 0.15 s and clears by 0.6 s, the moment the two 0.3 s
        // scale steps end.
        FadeGraphic(white, 0, 0.2f).SetDelay(0.25f + 0.15f).SetUpdate(true);
    }
}

}  // namespace HC::Core
