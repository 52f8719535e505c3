#include "game/ui/UIManager.hpp"

#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/ui/UIMoneys.hpp"

using namespace engine;

void UIManager::Awake() {
    instance = this;
    UserData::findMoneyCounter = []() -> IMoneyCounter* { return GetModule<UIMoneys>(); };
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
    g->color = Color(0, 0, 0, 1);
    g->SetAllDirty();
    Tweens::To(
        g, [this] { return BlackAlpha(); }, [this](float a) { SetBlackAlpha(a); }, 0.0f, 0.2f)
        .SetDelay(0.5f);
}

void UIManager::FadeInAndOut(float duration, float delay) {
    ui::Graphic* g = cameraBlackFade.get();
    if (!g) return;
    Tweens::Kill(g);
    Tweens::To(
        g, [this] { return BlackAlpha(); }, [this](float a) { SetBlackAlpha(a); }, 1.0f, duration)
        .OnComplete([this, g, duration, delay] {
            Tweens::To(
                g, [this] { return BlackAlpha(); }, [this](float a) { SetBlackAlpha(a); }, 0.0f, duration)
                .SetDelay(delay);
        });
}

void UIManager::Restart(float delay) {
    auto restart = [] {
        if (HC::Core::User* user = HC::Core::User::instance.get()) user->Restart();
    };
    ui::Graphic* g = cameraBlackFade.get();
    if (!g) {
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
