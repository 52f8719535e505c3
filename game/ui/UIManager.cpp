/*
 * Drives the two full-screen covers, the black image and the boot picture, with tweens. Tweens on
 * the black read and write it through BlackAlpha and SetBlackAlpha and use the image as their
 * target, which lets FadeOnStart and FadeInAndOut kill a running fade before starting their own.
 * FadeClear looks at both covers, and Restart ends by handing over to the session.
 */
#include "game/ui/UIManager.hpp"

#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/User.hpp"

using namespace engine;

void UIManager::Awake() {
    instance = this;
    // Copied at wake-up, because gameLoaded belongs to the whole process; FadeOnStart clears the
    // copy, so the boot cover serves one fade at most.
    firstStart_ = !HC::Core::User::gameLoaded;
}

void UIManager::SetBlackAlpha(float a) {
    if (ui::Graphic* g = cameraBlackFade.get()) {
        Color c = g->color;
        c.a = a;
        g->color = c;
        g->SetAllDirty();
    }
}

float UIManager::BlackAlpha() const {
    const ui::Graphic* g = cameraBlackFade.get();
    return g ? g->color.a : 0.0f;
}

void UIManager::FadeOnStart() {
    ui::Graphic* g = cameraBlackFade.get();
    if (!g) return;
    Tweens::Kill(g);
    if (ui::CanvasGroup* cover = bootCover.get(); cover && firstStart_) {
        // Straight on from the loading screen: its picture clears as the black would have.
        firstStart_ = false;
        // The black must be transparent before the cover fades, or it would show through as the
        // cover's alpha drops.
        g->color = Color(0, 0, 0, 0);
        g->SetAllDirty();
        Tweens::Kill(cover);
        cover->gameObject()->SetActive(true);
        cover->transform()->SetAsLastSibling();
        cover->alpha = 1;
        ui::UITweens::Fade(cover, 0.0f, 0.2f).SetDelay(0.5f).OnComplete([cover] {
            cover->gameObject()->SetActive(false);
        });
        return;
    }
    firstStart_ = false;
    g->color = Color(0, 0, 0, 1);
    g->SetAllDirty();
    Tweens::To(
        g, [this] { return BlackAlpha(); }, [this](float a) { SetBlackAlpha(a); }, 0.0f, 0.2f)
        .SetDelay(0.5f);
}

void UIManager::FadeInAndOut(float duration, float delay, bool fromCovered) {
    ui::Graphic* g = cameraBlackFade.get();
    if (!g) return;
    Tweens::Kill(g);
    auto back = [this, g, duration, delay] {
        Tweens::To(
            g, [this] { return BlackAlpha(); }, [this](float a) { SetBlackAlpha(a); }, 0.0f, duration)
            .SetDelay(delay);
    };
    if (fromCovered) {
        // The way in is as long as before, only already dark: the way out keeps its moment.
        SetBlackAlpha(1);
        // Waits out the fade-in that is skipped. With duration 0.3 and delay 0.2, the black starts
        // to clear at 0.5 s and is gone at 0.8 s on either path. Targeting the image lets a later
        // Kill(g) cancel the wait too.
        Tweens::DelayedCall(duration, back).SetTarget(g);
        return;
    }
    Tweens::To(
        g, [this] { return BlackAlpha(); }, [this](float a) { SetBlackAlpha(a); }, 1.0f, duration)
        .OnComplete(back);
}

bool UIManager::FadeClear() const {
    const ui::CanvasGroup* cover = bootCover.get();
    if (cover && cover->gameObject()->activeInHierarchy() && cover->alpha > 0.001f) return false;
    return !cameraBlackFade || cameraBlackFade->color.a <= 0.001f;
}

void UIManager::Restart(float delay) {
    auto restart = [] {
        if (HC::Core::User* user = HC::Core::User::instance.get()) user->Restart();
    };
    ui::Graphic* g = cameraBlackFade.get();
    if (!g) {
        // Without an image the restart still comes at the same moment, as 0.2 s stands in for the
        // fade.
        Tweens::DelayedCall(delay + 0.2f, restart, true).SetTarget(this);
        return;
    }
    Tweens::To(
        g, [this] { return BlackAlpha(); }, [this](float a) { SetBlackAlpha(a); }, 1.0f, 0.2f)
        .SetDelay(delay)
        .SetUpdate(true)
        .OnComplete(restart);
}

void UIManager::ContinuousThrum(float delay, const std::function<void()>& onThrum) {
    thrumCurrentTime += Time::fixedDeltaTime();
    // The comparison is strict and the excess is dropped: with a step of 0.02 and a delay of 0.05
    // the sum goes 0.02, 0.04, 0.06, so the third call taps and counting restarts from 0.
    if (thrumCurrentTime > delay) {
        Haptics::Light();
        if (onThrum) onThrum();
        thrumCurrentTime = 0;
    }
}

namespace {
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("UIManager", engine::Statics::Order::Game, [] { UIManager::thrumCurrentTime = 0; });
}  // namespace
