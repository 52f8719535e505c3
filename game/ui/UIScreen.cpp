/*
 * Fades a screen in and out through its canvas group, with hiding_ telling a screen that is on its
 * way out from one that is simply up. Show and Hide share one fade tween and kill whatever it was
 * doing before starting their own. A screen without a canvas group switches at once.
 */
#include "game/ui/UIScreen.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"

using namespace engine;

void UIScreen::Show() {
    GameObject* go = gameObject();
    if (go->activeSelf() && !hiding_) return;
    const bool turnBack = go->activeSelf();
    hiding_ = false;
    go->SetActive(true);
    ui::CanvasGroup* g = canvas.get();
    fade_.Kill();
    if (!g) return;
    g->interactable = true;
    // A hide fade turned back goes up from where it had got to.
    if (!turnBack) g->alpha = 0;
    fade_ = Tweens::To(
                g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f, kFadeDuration)
                .SetUpdate(true);
}

void UIScreen::Hide() {
    GameObject* go = gameObject();
    if (!go->activeSelf()) return;
    ui::CanvasGroup* g = canvas.get();
    if (hiding_) return;
    // Shared by both ways out: called directly when there is nothing to fade, otherwise when the
    // fade completes.
    auto close = [this] {
        hiding_ = false;
        onScreenClose.Invoke();
        gameObject()->SetActive(false);
    };
    if (!g) {
        close();
        return;
    }
    hiding_ = true;
    // Presses stop as soon as the fade starts; Show turns them back on.
    g->interactable = false;
    g->alpha = 1;
    fade_.Kill();
    fade_ = Tweens::To(
                g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 0.0f, kFadeDuration)
                .SetUpdate(true)
                .OnComplete(close);
}

Tween RevealDeclineLink(ui::Text* link, float seconds) {
    // The delayed call keeps a Ref, since a raw pointer could dangle by the time it runs.
    Ref<ui::Text> ref(link);
    return Tweens::DelayedCall(
        seconds,
        [ref] {
            if (!ref) return;
            if (auto* b = ref->GetComponent<ui::Button>()) b->interactable = true;
            ui::UITweens::Fade(ref.get(), 0.5f, 1.0f).SetUpdate(true);
        },
        true);
}
