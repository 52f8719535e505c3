#pragma once
// A progress bar of points (one per step, each with an optional icon) over an optional slider with a
// percentage: finished points take the complete look, the current one pulses, and the bar advances one
// point at a time.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"

class UIProgress : public engine::Behaviour {
public:
    struct ProgressPoint {
        // Its parent object is the point's visible holder.
        engine::Ref<engine::ui::Image> progressPoint;
        engine::Ref<engine::ui::Image> progressPointIcon;  // may be absent
    };

    // What the layout builds; the bar takes it once, with Bind.
    struct Widgets {
        std::vector<ProgressPoint> points;
        engine::Ref<engine::ui::Slider> progressSlider;  // optional
        engine::Ref<engine::ui::Text> progressText;
    };
    // The looks of the points as they pass.
    struct Options {
        std::shared_ptr<engine::ui::Sprite> currentSprite, completeSprite;
        std::shared_ptr<engine::ui::Sprite> completeIcon;
        float completeScale = 1.0f;
        bool currentPointFadeAnimation = true;
    };

    void Bind(Widgets widgets, Options options);
    const Widgets& widgets() const { return widgets_; }

    // currentProgress / maxPoints; 0 without points.
    float CurrentProgress() const;
    int currentProgressIndex() const { return currentProgress_; }

    // Shows `totalPoints` points, finishes those before `progress` and pulses the one at `progress`.
    // `icons`, when given, are the points' icons in order.
    void Initialize(int progress, int totalPoints,
                    const std::vector<std::shared_ptr<engine::ui::Sprite>>* icons);
    // Finishes the current point; the next one starts pulsing a second later (unscaled clock).
    void ProgressToNext(bool withSlider);
    // Moves the slider to `progress` at 0.5 per second, counting the percentage up with it.
    void MoveProgress(float progress);

private:
    Widgets widgets_;
    Options options_;
    void Reset();
    static engine::GameObject* Holder(const ProgressPoint& p);
    void KillPoint(const ProgressPoint& p);
    void ShowPercent(float value);

    // The point last finished by ProgressToNext (-1 for none).
    int currentPointIndex_ = -1;
    int currentProgress_ = 0;
    int maxPoints_ = 0;
};
