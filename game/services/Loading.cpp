/*
 * Runs the bar and the scene switch from one coroutine. Start launches LoadRoutine, which loads
 * the scene in the background with activation held back while the bar moves in two timed phases.
 * The consent methods reach it through waitForGdpr: ShowGDPR raises the flag, AgreeGDPR lowers it,
 * and the routine polls it after each phase.
 */
#include "game/services/Loading.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/platform/Application.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/WebLinks.hpp"

using engine::NextFrame;
using engine::WaitForSeconds;

void Loading::Start() {
    // The panel starts hidden, unless the ad service already asked for consent.
    if (gdpr && !waitForGdpr) gdpr->gameObject()->SetActive(false);
    StartCoroutine(LoadRoutine());
}

float Loading::barValue() const {
    return bar_;
}

// The value is kept in bar_ too, so phase two can end without a slider.
void Loading::SetBar(float v) {
    bar_ = v;
    if (loadingSlider) loadingSlider->set_value(v);
}

engine::Routine Loading::LoadRoutine() {
    co_await WaitForSeconds{0.5f};
    op_ = engine::SceneManager::LoadSceneAsync(gameScene);
    if (op_) op_->allowSceneActivation = false;

    // Phase one, 0 to 0.7: past 0.6 the bar holds while the ad service starts, for at most timeOut.
    float t = 0;
    while (t < 1.0f) {
        // During the hold t stands still, leaving the bar near 0.42 (0.7 * 0.6), while timeOut
        // itself is used up.
        if (t > 0.6f && !engine::AdMediation::isInitialized() && timeOut > 0) {
            timeOut -= engine::Time::deltaTime();
        } else {
            t += engine::Time::deltaTime();
            SetBar(0.7f * std::min(t, 1.0f));
        }
        co_await NextFrame{};
    }

    while (waitForGdpr)
        co_await NextFrame{};
    co_await WaitForSeconds{0.5f};

    // Phase two, 0.7 to 1, and at least until the background load is ready.
    t = 0;
    // Without op_ the bar alone decides: t = 0.5 gives 0.85, t = 1 ends it.
    while ((op_ && op_->progress() < 0.9f) || bar_ < 1.0f) {
        t += engine::Time::deltaTime();
        SetBar(std::min(1.0f, 0.7f + 0.3f * t));
        co_await NextFrame{};
    }

    // Consent may also be requested during phase two.
    while (waitForGdpr)
        co_await NextFrame{};
    co_await WaitForSeconds{0.5f};
    if (op_) op_->allowSceneActivation = true;
}

void Loading::ShowGDPR() {
    waitForGdpr = true;
    if (!gdpr) return;
    gdpr->gameObject()->SetActive(true);
    gdpr->alpha = 0;
    engine::ui::UITweens::Fade(gdpr.get(), 1.0f, 0.3f);
}

void Loading::AgreeGDPR() {
    engine::AdMediation::SetHasUserConsent(true);
    if (gdpr) {
        gdpr->blocksRaycasts = false;
        // The callback keeps its own reference, so it needs nothing from this object.
        engine::Ref<engine::ui::CanvasGroup> panel = gdpr;
        engine::ui::UITweens::Fade(gdpr.get(), 0.0f, 0.3f).OnComplete([panel] {
            if (panel) panel->gameObject()->SetActive(false);
        });
    }
    waitForGdpr = false;
}

void Loading::GDPRLinks() {
    HC::Core::WebLinks::Open(privacyPolicyUrl);
}
