#pragma once
// A skin's picture over a bar that fills by a fixed step with each advance, the percentage as text;
// the value is kept in the preference store, so a bar half way to its skin stays there across
// restarts. When an advance ends full, onProgressComplete names the skin; what follows (the unlock,
// the next skin) is the caller's business.
#include <optional>

#include "engine/core/Event.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ISkin.hpp"
#include "game/ui/UIScreen.hpp"

class UISkinProgress : public UIScreen {
public:
    static constexpr const char* kSavedKey = "UISkinProgress";
    static constexpr const char* kTickClip = "UI_skin_progress";

    // What the layout builds; the bar takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::Image> itemIcon;
        // Either bar may be absent; each present one is driven.
        engine::Ref<engine::ui::Image> itemFill;
        engine::Ref<engine::ui::Slider> itemSliderFill;
        engine::Ref<engine::ui::Text> itemProgress;
    };
    struct Options {
        // Added by each advance.
        float progressValue = 0.2f;
    };

    void Bind(Widgets widgets, Options options);
    const Widgets& widgets() const { return widgets_; }

    engine::Event<HC::Core::ISkin*> onProgressComplete;

    // 1 is full; not capped, so a step past full is kept as it is.
    float itemProgressValue() const { return itemProgressValue_; }
    // Added by each advance.
    float progressValue() const { return options_.progressValue; }
    HC::Core::ISkin* currentSkin() const { return currentSkin_; }

    // The saved value (0 when absent).
    static float SavedProgress();

    void InitializeProgress(std::optional<float> startProgress, std::optional<float> progressPerMove,
                            HC::Core::ISkin* skin, float skinScale);
    // One step, animated over `time` seconds, or at `time` units a second when speedBased.
    void ProgressNext(float time, bool speedBased);

private:
    Widgets widgets_;
    Options options_;
    float itemProgressValue_ = 0;
    HC::Core::ISkin* currentSkin_ = nullptr;

    void ShowPercent(float value);
    void Animate(engine::Tween tween, bool speedBased);
};
