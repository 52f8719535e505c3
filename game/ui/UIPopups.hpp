#pragma once
// Feedback on the interface: a coin pickup that reads "+" and the amount (pickups close together
// add up), a floating "+1" over a world point, a centred popup text, a popup button that slides in
// from the side, confetti and smile bursts, and a scale-and-flash transition.
#include <functional>
#include <string>

#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIScreen.hpp"

namespace HC::Core {

class UIPopups : public UIScreen {
public:
    // What the layout builds; the layer takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::Text> popupText;
        engine::Ref<engine::ui::Text> addPointsText;  // the template of "+1"
        engine::Ref<engine::ui::CanvasGroup> coinsPickup;
        engine::Ref<engine::ui::Button> popupButton;
        engine::Ref<engine::ParticleSystem> confetti;
        engine::Ref<engine::ParticleSystem> smiles;
        engine::Ref<engine::ui::RectTransform> scaleTransition;
        engine::Ref<engine::ui::Image> whiteFade;
        // Fever mode: laid out, driven by nothing.
        engine::Ref<engine::ui::RectTransform> feverModePopup;
        engine::Ref<engine::ui::CanvasGroup> feverModeGroup;
        engine::Ref<engine::ui::Slider> feverModeSlider;
    };
    struct Options {
        engine::Vector2 transitionMinScale{0.4f, 0.4f};
        engine::Vector2 transitionMaxScale{3, 3};
    };
    void Bind(Widgets widgets, Options options);
    const Widgets& widgets() const { return widgets_; }

    // The popup button is showing.
    bool popupShowed() const { return popupShowed_; }

    void CoinPickup(int coins);
    void CountOneAtPoint(engine::Vector3 worldPos);
    void PopupOneText(const std::string& text);
    void PopupButton(std::function<void()> clickEvent);
    void HidePopupButton();
    void ExplodeConfetti(float delay, const std::string& soundClip);
    void ExplodeSmiles(float delay, const std::string& soundClip);
    void ScaleTransition();

private:
    Widgets widgets_;
    Options options_;
    bool popupShowed_ = false;
    int lastCoins_ = 0;
    void Explode(float delay, const std::string& soundClip, bool smile);
};

}  // namespace HC::Core
