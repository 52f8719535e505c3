#pragma once
// The rank bar: experience fills a slider; when it reaches the rank's requirement the rank goes up,
// the bar empties and fills on, with light haptic ticks while it fills. It stores nothing: the caller
// gives it the saved experience and rank and keeps what onLevelUP reports.
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"

class UIXP : public engine::Behaviour {
public:
    // What the layout builds; the bar takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::Slider> slider;
        engine::Ref<engine::ui::Text> currentLevelText, nextLevelText;
        engine::Ref<engine::ui::Text> rankXPText;
    };
    void Bind(Widgets widgets) { widgets_ = std::move(widgets); }
    const Widgets& widgets() const { return widgets_; }

    // Raised with the rank and the experience inside it when a fill ends.
    engine::Event<int, float> onLevelUP;
    int currentRank() const { return currentRank_; }

    // Far beyond play; a stored rank above it is damage.
    static constexpr int kMaxRank = 100000;
    // The experience needed to leave `rank`.
    static float RankRequirement(int rank);

    void Initialize(float myXP, int myRank);
    // Fills `XP` more over 1.2 s after `delay` seconds of game time.
    void SetXP(float XP, float delay);
    bool filling() const { return filling_; }

    void Update() override;

private:
    Widgets widgets_;
    int currentRank_ = 0;
    void ShowTexts();
    float toAdd_ = 0, speed_ = 0, wait_ = 0, hapticTimer_ = 0;
    bool filling_ = false;
};
