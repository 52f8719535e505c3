/*
 * Counts down a set of named timers and shows a row for each running one. InitializeTimer reads
 * the saved text, and LoadTimer hands each restored timer to RunTimer, which clones the row;
 * Update then subtracts frame time until FinishTimer ends the timer. A row does not poll the
 * manager: it listens to its timer's onTimerTick and redraws its text. Bind must come before
 * InitializeTimer, since saved names are looked up in the bound list, and that list must stay in
 * place in memory while rows hold pointers into it.
 */
#include "game/ui/UICounterManager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/SavedValues.hpp"
#include "game/core/User.hpp"
#include "game/core/Utilities.hpp"

using namespace engine;
using HC::Core::Utilities;

namespace {

// Empty pieces are kept: "a/b/" gives "a", "b" and "", and an empty text gives one empty piece, so
// callers have to skip them.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) at = text.size();
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return parts;
}

// The shortest decimal form of a count: 3, 2.5.
std::string Short(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

// ---- the manager -----------------------------------------------------------------------------

UICounterManager::CounterData* UICounterManager::Find(const std::string& timerName) {
    // The result points into timersData_, so it is good only until Bind replaces the list. Of two
    // equal names the first wins.
    for (CounterData& d : timersData_)
        if (d.timerName == timerName) return &d;
    return nullptr;
}

void UICounterManager::InitializeTimer() {
    // Set before the early return, so a repeated call still turns counting on but neither loads
    // nor subscribes twice.
    countersEnabled = true;
    if (initialized_) return;
    initialized_ = true;
    LoadData();
    if (HC::Core::User* user = HC::Core::User::instance.get())
        user->onApplicationSaved.Add(this, [this] { PlayerPrefs::SetString(kSaveKey, SaveText()); });
}

std::string UICounterManager::SaveText() const {
    const std::string now = [] {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", Utilities::GetTimestamp());
        return std::string(buf);
    }();
    std::string out;
    for (const CounterData& d : timersData_) {
        if (!d.timerActivated) continue;
        out += d.timerName + "+" + std::to_string(static_cast<long long>(std::trunc(d.timeEstimated))) + "+" +
               now + "/";
    }
    return out;
}

void UICounterManager::LoadData() {
    const std::string stored = SavedValues::String(kSaveKey, "");
    if (stored.empty()) return;
    for (const std::string& part : Split(stored, '/')) {
        // SaveText closes each entry with '/', so the last piece of its text is empty.
        if (part.empty()) continue;
        std::vector<std::string> fields = Split(part, '+');
        double seconds = 0;
        if (fields.size() != 3 || !Utilities::ParseNumber(fields[1], seconds) || !std::isfinite(seconds)) {
            // One bad entry costs that timer only.
            Log::Warning("store: \"", kSaveKey, "\" holds an entry that is not name+seconds+moment (\"",
                         Log::Printable(part), "\"); that timer starts afresh");
            continue;
        }
        LoadTimer(fields[0], seconds, fields[2]);
    }
}

void UICounterManager::LoadTimer(const std::string& timerName, double timeEstimated,
                                 const std::string& timeStamp) {
    CounterData* d = Find(timerName);
    if (!d) {
        Log::Warning("store: \"", kSaveKey, "\" names a timer the game does not have (\"",
                     Log::Printable(timerName), "\"); left out");
        return;
    }
    d->timeStamp = timeStamp;
    // No saved wait is longer than one of the timer's own periods: a damaged one must not lock its
    // feature for years.
    const double period = std::max(0.0f, d->timeTotal);
    d->timeEstimated = static_cast<float>(SavedValues::Checked(kSaveKey, "timer " + Log::Printable(timerName),
                                                               timeEstimated, period, 0, period));
    // Timestamp and realtime timers count alike in Update and differ only here, where the time
    // away is taken off: 300 seconds saved and 120 passed leaves 180.
    if (d->timerCountType == CountType::timestamp) {
        float passed = Utilities::SecondsPassedFromTimestamp(timeStamp);
        if (passed < 0) {
            // Unreadable, or a clock set back: count no time away rather than adding time.
            Log::Warning("store: timer \"", Log::Printable(timerName),
                         "\" was saved at an unusable moment; resuming it as saved");
            passed = 0;
        }
        // With 300 seconds saved and 400 passed this gives 0. The timer is still started, and the
        // next counting Update finishes it, so onTimerComplete runs by the usual path.
        d->timeEstimated = std::max(0.0f, d->timeEstimated - passed);
    }
    RunTimer(*d);
}

void UICounterManager::RunTimer(const std::string& timerName, std::optional<float> timeEstimated) {
    CounterData* d = Find(timerName);
    if (!d) {
        Log::Warning("timers: no timer named \"", Log::Printable(timerName), "\"");
        return;
    }
    d->timeEstimated = timeEstimated ? *timeEstimated : d->timeTotal;
    RunTimer(*d);
}

// The timer becomes active even when the template or the layout is missing, so counting and
// completion do not depend on there being a row.
void UICounterManager::RunTimer(CounterData& timerData) {
    // A running timer keeps its one row.
    if (timerData._UITimer) GameObject::DestroyImmediate(timerData._UITimer->gameObject());
    UICounter* row = nullptr;
    if (widgets_.timerTemplate && widgets_.timersLayout) {
        GameObject* go = Instantiate(widgets_.timerTemplate.get(), widgets_.timersLayout.get(), false);
        go->SetActive(true);
        row = go->GetComponent<UICounter>();
        go->transform()->set_localScale(Vector3::zero());
        Tweens::Scale(go->transform(), 0.9f, 0.35f).SetEase(Ease::OutBack).SetUpdate(true);
    }
    timerData.timerActivated = true;
    if (row) {
        row->FillTimer(timerData);
        timerData._UITimer = row;
        timers_.emplace_back(row);
    }
}

void UICounterManager::Update() {
    if (!countersEnabled) return;
    // Unscaled time keeps the countdown at its own pace while game time is slowed or stopped.
    const float dt = Time::unscaledDeltaTime();
    for (CounterData& d : timersData_) {
        if (!d.timerActivated || d.timerCountType == CountType::manual) continue;
        d.timeEstimated -= dt;
        // Raised before the finish check, so listeners also receive the last value, which may be
        // below zero; FormatTime shows that as 00:00.
        d.onTimerTick->Invoke(d.timeEstimated);
        if (d.timeEstimated <= 0) FinishTimer(d);
    }
}

void UICounterManager::ManualCountTimer(float count, int index) {
    // The index is a position in the list given to Bind. One out of range, or a timer that is not
    // running, is ignored.
    if (index < 0 || index >= static_cast<int>(timersData_.size())) return;
    CounterData& d = timersData_[index];
    if (!d.timerActivated) return;
    Log::Debug("timers: manual count on ", index);
    d.timeEstimated -= count;
    d.onTimerTick->Invoke(d.timeEstimated);
    if (d.timeEstimated >= d.timeTotal) FinishTimer(d);
}

void UICounterManager::FinishTimer(CounterData& timer) {
    // Cleared before the callback, so code called from onTimerComplete already sees this timer as
    // stopped.
    timer.timerActivated = false;
    timer.timeEstimated = 0;
    if (timer.onTimerComplete) timer.onTimerComplete();
    if (UICounter* row = timer._UITimer.get()) {
        // The pop-in scale may still be running on a short timer; it must not go on working on a
        // row about to be destroyed.
        Tweens::Kill(row->transform());
        // Drops this row and, in the same pass, references that have gone null.
        std::erase_if(timers_, [row](const Ref<UICounter>& r) { return r.get() == row || !r; });
        GameObject::Destroy(row->gameObject());
    }
    timer._UITimer = nullptr;
}

void UICounterManager::FinishAllActiveTimers() {
    for (CounterData& d : timersData_)
        if (d.timerActivated) FinishTimer(d);
}

void UICounterManager::OnDestroy() {
    // The next level's manager turns counting on again when it initialises.
    countersEnabled = false;
}

// ---- a row -----------------------------------------------------------------------------------

std::string UICounter::FormatTime(const UICounterManager::CounterData& data, float value) {
    if (data.timerCountType == UICounterManager::CountType::manual)
        return "LVL " + Short(value) + "/" + Short(data.timeTotal);
    // Whole hours are dropped and fractions cut off: 3725.9 becomes 3725, which is 62 minutes and
    // 5 seconds, shown as "02:05".
    const long long total = value > 0 ? static_cast<long long>(value) : 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", (total / 60) % 60, total % 60);
    return buf;
}

void UICounter::FillTimer(UICounterManager::CounterData& data) {
    data_ = &data;
    // A timer without its own picture leaves the one the template came with.
    if (widgets_.timerIcon && data.timerIcon) widgets_.timerIcon->sprite = data.timerIcon;
    if (widgets_.timerBackground && data.timerBackground)
        widgets_.timerBackground->sprite = data.timerBackground;
    if (widgets_.timerNameText) widgets_.timerNameText->text = data.timerName;
    if (widgets_.timerTimeText) widgets_.timerTimeText->text = FormatTime(data, data.timeEstimated);
    // Filling a row again must first drop the old listener, or the text would be redrawn by two
    // timers.
    token_.Remove();
    tick_ = data.onTimerTick;
    Ref<UICounter> self(this);
    token_ = data.onTimerTick->Add(this, [self](float value) {
        if (self && self->data_ && self->widgets_.timerTimeText)
            self->widgets_.timerTimeText->text = FormatTime(*self->data_, value);
    });
}

void UICounter::OnDestroy() {
    // The row holds the event weakly, because the timer data may be gone before the row is. The
    // token is removed only while the event still exists.
    if (!tick_.expired()) token_.Remove();
    data_ = nullptr;
}

namespace {
// The constant exists for its initializer, which registers the reset of the static flag shared by
// the managers.
[[maybe_unused]] const bool registeredStatics = engine::Statics::Add(
    "UICounterManager", engine::Statics::Order::Game, [] { UICounterManager::countersEnabled = false; });
}  // namespace
