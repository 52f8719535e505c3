/*
 * Mirrors the ad mediation's state on screen: each frame it matches the panel's active flag to
 * whether a video is showing, then rewrites the countdown. The two buttons only forward to the
 * mediation, and the panel follows on a later refresh.
 */
#include "game/services/AdVideoOverlay.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Text.hpp"

using engine::AdMediation;

void AdVideoOverlay::Start() {
    if (closeButton) closeButton->onClick.AddListener(this, [] { AdMediation::Close(); });
    if (learnMore) learnMore->onClick.AddListener(this, [] { AdMediation::Click(); });
    Refresh();
}

// Runs on the unscaled clock like the video itself: the game is frozen underneath.
void AdVideoOverlay::Update() {
    Refresh();
}

void AdVideoOverlay::Refresh() {
    const bool showing = AdMediation::isShowing();
    if (panel && panel->gameObject()->activeSelf() != showing) panel->gameObject()->SetActive(showing);
    if (!showing || !countdown) return;
    // Rounds up, so 0.2 seconds left still reads "Reward in 1" and the earned text waits for zero.
    const int left = static_cast<int>(std::ceil(AdMediation::videoRemaining()));
    countdown->text = left > 0 ? "Reward in " + std::to_string(left) : "Reward earned!";
}
