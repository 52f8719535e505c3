/*
 * Keeps the rank bar's numbers and plays its timed filling. Initialize sets rank and bar, SetXP
 * arms a fill, and Update waits out the delay, adds a share each frame and finally raises
 * onLevelUP once, even if no rank was gained. The slider's value is itself the running experience.
 */
#include "game/ui/UIXP.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Time.hpp"
#include "engine/platform/Haptics.hpp"

using namespace engine;

float UIXP::RankRequirement(int rank) {
    // Rank 0 needs 500, rank 1 needs 800, and from rank 15 on it stays at 5000. The long long
    // arithmetic keeps a huge rank from overflowing before the clamp.
    return static_cast<float>(std::clamp(300LL * rank + 500LL, 0LL, 5000LL));
}

void UIXP::ShowTexts() {
    if (widgets_.currentLevelText) widgets_.currentLevelText->text = std::to_string(currentRank_);
    if (widgets_.nextLevelText) widgets_.nextLevelText->text = std::to_string(currentRank_ + 1);
}

namespace {
void ShowXP(ui::Text* text, float xp, float max) {
    if (!text) return;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f/%.0f", static_cast<double>(xp), static_cast<double>(max));
    text->text = buf;
}
}  // namespace

void UIXP::Initialize(float myXP, int myRank) {
    currentRank_ = myRank;
    ShowTexts();
    const float max = RankRequirement(myRank);
    if (ui::Slider* s = widgets_.slider.get()) {
        s->maxValue = max;
        s->set_value(myXP);
    }
    ShowXP(widgets_.rankXPText.get(), myXP, max);
}

void UIXP::SetXP(float XP, float delay) {
    toAdd_ = XP;
    // The speed follows the amount: 60 experience fills at 50 a second.
    speed_ = XP / 1.2f;
    wait_ = delay;
    hapticTimer_ = 0;
    filling_ = true;
}

void UIXP::Update() {
    if (!filling_) return;
    const float dt = Time::deltaTime();
    if (wait_ > 0) {
        wait_ -= dt;
        return;
    }
    ui::Slider* s = widgets_.slider.get();
    if (toAdd_ > 0) {
        toAdd_ -= dt * speed_;
        hapticTimer_ += dt;
        if (hapticTimer_ > 0.1f) {
            Haptics::Light();
            hapticTimer_ = 0;
        }
        if (s) {
            s->set_value(s->value() + dt * speed_);
            ShowXP(widgets_.rankXPText.get(), s->value(), s->maxValue);
            // Rounding lets 499.6 pass for 500, so a float sum just short of the mark still
            // counts. At most one rank is gained per frame.
            if (std::round(s->value()) >= RankRequirement(currentRank_)) {
                // What passed the threshold in this frame is dropped with the empty bar.
                s->set_value(0);
                currentRank_ += 1;
                s->maxValue = RankRequirement(currentRank_);
                ShowTexts();
                Haptics::Medium();
            }
        }
        if (toAdd_ > 0) return;
    }
    filling_ = false;
    const float xp = s ? s->value() : 0;
    onLevelUP.Invoke(currentRank_, xp);
    if (s) ShowXP(widgets_.rankXPText.get(), xp, s->maxValue);
}
