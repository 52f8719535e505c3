#pragma once
// Named countdown timers: real-time ones (resumed with the seconds they had), timestamp ones (the time
// spent away counts too) and manual ones (advanced by hand, e.g. levels towards a reward). Each running
// timer shows as a row; the running ones are saved under "UICounters" on every session save, each as
// name + seconds left + save moment + "/", and restored at the next start.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIScreen.hpp"

class UICounter;

class UICounterManager : public UIScreen {
public:
    static constexpr const char* kSaveKey = "UICounters";
    enum class CountType { realtime = 0, timestamp = 1, manual = 2 };

    struct CounterData {
        bool timerActivated = false;
        std::string timerName;
        std::shared_ptr<engine::ui::Sprite> timerIcon;
        std::shared_ptr<engine::ui::Sprite> timerBackground;
        CountType timerCountType = CountType::realtime;
        float timeTotal = 0;
        float timeEstimated = 0;
        std::string timeStamp;
        // Shared so a row's listener can go when the row does; raised with timeEstimated after each change.
        std::shared_ptr<engine::Event<float>> onTimerTick = std::make_shared<engine::Event<float>>();
        std::function<void()> onTimerComplete;
        engine::Ref<UICounter> _UITimer;
    };

    static inline bool countersEnabled = false;

    // What the layout builds; the manager takes it once, with Bind, with the timers it keeps.
    struct Widgets {
        engine::Ref<engine::Transform> timersLayout;
        // Cloned for each row; it carries a UICounter.
        engine::Ref<engine::GameObject> timerTemplate;
    };
    void Bind(Widgets widgets, std::vector<CounterData> timers) {
        widgets_ = std::move(widgets);
        timersData_ = std::move(timers);
    }
    const Widgets& widgets() const { return widgets_; }
    const std::vector<CounterData>& timersData() const { return timersData_; }

    void InitializeTimer();
    void RunTimer(const std::string& timerName, std::optional<float> timeEstimated = std::nullopt);
    void RunTimer(CounterData& timerData);
    void ManualCountTimer(float count, int index);
    void FinishTimer(CounterData& timer);
    void FinishAllActiveTimers();

    CounterData* Find(const std::string& timerName);
    const std::vector<engine::Ref<UICounter>>& timers() const { return timers_; }
    // "UICounters" for the timers running now.
    std::string SaveText() const;

    void Update() override;
    void OnDestroy() override;

private:
    Widgets widgets_;
    std::vector<CounterData> timersData_;

    void LoadData();
    void LoadTimer(const std::string& timerName, double timeEstimated, const std::string& timeStamp);
    std::vector<engine::Ref<UICounter>> timers_;
    bool initialized_ = false;
};

class UICounter : public engine::Behaviour {
public:
    // What the row's layout builds; the row takes it once, with Bind (copies of a row keep their own).
    struct Widgets {
        engine::Ref<engine::ui::Image> timerIcon;
        engine::Ref<engine::ui::Image> timerBackground;
        engine::Ref<engine::ui::Text> timerNameText;
        engine::Ref<engine::ui::Text> timerTimeText;
    };
    void Bind(Widgets widgets) { widgets_ = std::move(widgets); }
    const Widgets& widgets() const { return widgets_; }

    const UICounterManager::CounterData* timerData() const { return data_; }
    void FillTimer(UICounterManager::CounterData& data);
    // "LVL 3/5" for a manual timer, "mm:ss" (minutes within the hour) otherwise.
    static std::string FormatTime(const UICounterManager::CounterData& data, float value);

    void OnDestroy() override;

private:
    Widgets widgets_;
    UICounterManager::CounterData* data_ = nullptr;
    std::weak_ptr<engine::Event<float>> tick_;
    engine::EventToken token_;
};
