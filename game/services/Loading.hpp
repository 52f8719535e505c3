#pragma once
// The boot screen: fills its bar, gives the ad service a few seconds to start, waits for the consent
// panel when the ad service asks for it, then switches to the game scene. Runs once per process.
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Scene.hpp"

namespace engine::ui {
class Slider;
class CanvasGroup;
}  // namespace engine::ui

class Loading : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Slider> loadingSlider;
    engine::Ref<engine::ui::CanvasGroup> gdpr;
    float timeOut = 3.0f;
    std::string privacyPolicyUrl;
    // The scene the bar leads to.
    std::string gameScene = "Game";

    void Start() override;
    // The ad service asks for consent: the panel fades in and the routine waits for it.
    void ShowGDPR();
    void AgreeGDPR();
    void GDPRLinks();

    bool waitingForGdpr() const { return waitForGdpr; }
    float barValue() const;
    std::shared_ptr<engine::AsyncOperation> operation() const { return op_; }

private:
    engine::Routine LoadRoutine();
    void SetBar(float v);

    bool waitForGdpr = false;
    float bar_ = 0;
    std::shared_ptr<engine::AsyncOperation> op_;
};
