/*
 * Keeps badges paired with questions and switches each badge's object by the answer, at once on
 * enable and then on a timer.
 */
#include "game/ui/UIButtonBadges.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/tween/Tweens.hpp"

using namespace engine;

void UIButtonBadges::Add(ui::RectTransform* badge, std::function<bool()> due) {
    if (!badge) return;
    // The badge bobs for attention.
    Tweens::Scale(badge, 1.2f, 0.6f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine).SetUpdate(true);
    badges.push_back({badge, std::move(due)});
}

void UIButtonBadges::Refresh() {
    // A badge without a question is hidden.
    for (const Badge& b : badges)
        if (b.badge) b.badge->gameObject()->SetActive(b.due && b.due());
}

void UIButtonBadges::OnEnable() {
    Refresh();
    wait_ = 0.5f;
}

void UIButtonBadges::Update() {
    // Unscaled time keeps the checks going while the game's time is stopped.
    wait_ -= Time::unscaledDeltaTime();
    if (wait_ > 0) return;
    wait_ = 0.5f;
    Refresh();
}
