#pragma once
// The star-rating request after a good session: at most three requests, at least three counted days
// apart, none after any star was given; five stars open the store page. Kept under "RateUs_DaysPassed",
// "RateUs_TimeStamp" (seconds since 1970, as text) and "RateUs_Attempts".
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/UIScreen.hpp"

class UIRateUs : public UIScreen {
public:
    static constexpr const char* kDaysKey = "RateUs_DaysPassed";
    static constexpr const char* kTimestampKey = "RateUs_TimeStamp";
    static constexpr const char* kAttemptsKey = "RateUs_Attempts";
    static constexpr int kMaxAttempts = 3;
    static constexpr int kDaysBetween = 3;
    // Days counted are held here: more would only ever mean "long enough".
    static constexpr int kMaxDays = 100000;
    static constexpr double kDaySeconds = 86400;

    // What the layout builds; the screen takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::Button> rateUsButton;
        // The chosen-star images, in order (a rating runs 1 to 5).
        std::vector<engine::Ref<engine::ui::RectTransform>> stars;
    };
    void Bind(Widgets widgets) { widgets_ = std::move(widgets); }
    const Widgets& widgets() const { return widgets_; }

    int daysPassed() const { return daysPassed_; }
    // 0: no star chosen.
    int rating() const { return rating_; }
    // Requests made.
    int totalCount() const { return totalCount_; }

    // At every session start: reads the keys and counts at most one day since the last counted one.
    void InitializeRateUs();
    bool RateUsAvaialble() const;
    // Shows itself only when a request is allowed.
    void Show() override;
    // Star buttons, 1 to 5.
    void SetStar(int index);
    // The rate button: five stars open the store page; then the request closes.
    void RateUs();
    // Reports the rating and counts the request.
    void Hide() override;
    void CountAttempt();
    bool ShowIOSRateUs() const { return false; }

private:
    Widgets widgets_;
    int daysPassed_ = 0;
    std::string timestamp_;
    int rating_ = 0;
    int totalCount_ = 0;
    void Save() const;
    engine::EventToken saveToken_;
};
