#include "game/ui/UIScreen.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/ui/UIManager.hpp"

using namespace engine;

UIManager* UIScreen::manager() const {
    return UIManager::instance;
}

void UIScreen::Show() {
    GameObject* go = gameObject();
    if (go->activeSelf()) return;
    go->SetActive(true);
    ui::CanvasGroup* g = canvas.get();
    if (!g) return;
    g->interactable = true;
    g->alpha = 0;
    fade_.Kill();
    fade_ = Tweens::To(
                g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f, kFadeDuration)
                .SetUpdate(true);
}

void UIScreen::Hide() {
    GameObject* go = gameObject();
    if (!go->activeSelf()) return;
    ui::CanvasGroup* g = canvas.get();
    auto close = [this] {
        onScreenClose.Invoke();
        gameObject()->SetActive(false);
    };
    if (!g) {
        close();
        return;
    }
    g->interactable = false;
    g->alpha = 1;
    fade_.Kill();
    fade_ = Tweens::To(
                g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 0.0f, kFadeDuration)
                .SetUpdate(true)
                .OnComplete(close);
}
