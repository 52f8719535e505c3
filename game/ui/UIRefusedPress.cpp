#include "game/ui/UIRefusedPress.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"

using namespace engine;

bool UIRefusedPress::Refuse() {
    ui::Button* b = button.get();
    if (!b || !b->gameObject()->activeInHierarchy() || !refuses || !refuses()) return false;
    ++refusedCount;
    Haptics::Light();
    // A sideways shake that always ends where the button stands.
    auto* rt = dynamic_cast<ui::RectTransform*>(b->transform());
    if (rt) {
        if (shaking_) {
            shake_.Kill();
            rt->set_anchoredPosition(home_);
        }
        home_ = rt->anchoredPosition();
        shaking_ = true;
        const Vector2 home = home_;
        shake_ = Tweens::Punch(
                     rt, [rt] { return Vector3(rt->anchoredPosition().x, rt->anchoredPosition().y, 0); },
                     [rt](Vector3 v) {
                         rt->set_anchoredPosition({v.x, v.y});
                     },
                     Vector3(24, 0, 0), 0.4f, 12, 1)
                     .SetUpdate(true)
                     .OnComplete([this, rt, home] {
                         rt->set_anchoredPosition(home);
                         shaking_ = false;
                     });
    }
    if (message) message->text = text;
    if (ui::CanvasGroup* g = messageGroup.get()) {
        fade_.Kill();
        g->gameObject()->SetActive(true);
        g->alpha = 1;
        g->blocksRaycasts = false;
        fade_ = ui::UITweens::Fade(g, 0.0f, 0.3f).SetDelay(kShowFor).SetUpdate(true).OnComplete([g] {
            g->gameObject()->SetActive(false);
        });
    }
    return true;
}

bool UIRefusedPress::showing() const {
    const ui::CanvasGroup* g = messageGroup.get();
    return g && g->gameObject()->activeInHierarchy() && g->alpha > 0.5f;
}

void UIRefusedPress::OnPointerDown(ui::PointerEventData&) {
    pressedWhileUsable_ = button && button->IsInteractable();
}

void UIRefusedPress::OnPointerClick(ui::PointerEventData& e) {
    if (e.button != ui::PointerEventData::InputButton::Left) return;
    // An interactable button takes the press itself.
    if (pressedWhileUsable_ || (button && button->IsInteractable())) return;
    Refuse();
}

void UIRefusedPress::OnDisable() {
    if (shaking_) {
        shake_.Kill();
        if (auto* rt = button ? dynamic_cast<ui::RectTransform*>(button->transform()) : nullptr)
            rt->set_anchoredPosition(home_);
        shaking_ = false;
    }
    fade_.Kill();
    if (ui::CanvasGroup* g = messageGroup.get()) g->gameObject()->SetActive(false);
}
