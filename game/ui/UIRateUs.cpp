#include "game/ui/UIRateUs.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/SavedValues.hpp"
#include "game/core/Settings.hpp"
#include "game/core/User.hpp"
#include "game/core/Utilities.hpp"
#include "game/core/WebLinks.hpp"
#include "game/levels/StageManager.hpp"
#include "game/services/EventsManager.hpp"

using namespace engine;
using HC::Core::Utilities;

void UIRateUs::InitializeRateUs() {
    if (HC::Core::User* session = HC::Core::User::instance.get()) {
        saveToken_.Remove();
        saveToken_ = session->onApplicationSaved.Add(this, [this] { Save(); });
    }
    daysPassed_ = SavedValues::Int(kDaysKey, 0, 0, kMaxDays);
    timestamp_ = SavedValues::String(kTimestampKey, "");
    totalCount_ = SavedValues::Int(kAttemptsKey, 0, 0, kMaxAttempts);
    const std::string now = Utilities::TimestampToText(Utilities::GetTimestamp());
    if (timestamp_.empty()) {
        timestamp_ = now;
        return;
    }
    const float passed = Utilities::SecondsPassedFromTimestamp(timestamp_);
    // An unreadable stamp (-1), or one in the future, starts the count again from now rather than
    // never counting a day.
    if (passed < 0) {
        Log::Warning("store: \"", kTimestampKey, "\" holds \"", Log::Printable(timestamp_),
                     "\", not a moment in the past; counting days from now");
        timestamp_ = now;
    } else if (passed > kDaySeconds) {
        daysPassed_ = std::min(daysPassed_ + 1, kMaxDays);
        timestamp_ = now;
    }
}

void UIRateUs::Save() const {
    PlayerPrefs::SetInt(kDaysKey, daysPassed_);
    PlayerPrefs::SetString(kTimestampKey, timestamp_);
    PlayerPrefs::SetInt(kAttemptsKey, totalCount_);
}

bool UIRateUs::RateUsAvaialble() const {
    if (HC::Core::StageManager::sessionLevelsPassedCount < 2) return false;
    if (totalCount_ >= 1 && daysPassed_ < kDaysBetween) return false;
    return totalCount_ < kMaxAttempts;
}

void UIRateUs::Show() {
    if (!RateUsAvaialble()) return;
    if (gameObject()->activeSelf()) return;
    Log::Debug("rateus");
    rating_ = 0;
    for (const Ref<ui::RectTransform>& star : widgets_.stars)
        if (ui::RectTransform* s = star.get()) s->gameObject()->SetActive(false);
    if (ui::Button* b = widgets_.rateUsButton.get()) b->interactable = false;
    UIScreen::Show();
}

void UIRateUs::SetStar(int index) {
    for (const Ref<ui::RectTransform>& star : widgets_.stars)
        if (ui::RectTransform* s = star.get()) s->gameObject()->SetActive(false);
    for (int i = 0; i < index && i < static_cast<int>(widgets_.stars.size()); ++i)
        if (ui::RectTransform* s = widgets_.stars[i].get()) s->gameObject()->SetActive(true);
    rating_ = index;
    if (ui::Button* b = widgets_.rateUsButton.get()) b->interactable = true;
}

void UIRateUs::RateUs() {
    Log::Info("RateUs: ", rating_, " stars");
    if (rating_ == 5)
        if (const HC::Core::Settings* settings = HC::Core::Settings::GetSettings())
            HC::Core::WebLinks::Open(settings->gameURL);
    Hide();
}

void UIRateUs::Hide() {
    // A request that is not on screen has nothing to report or count (a second close must not count
    // twice).
    if (!gameObject()->activeSelf()) return;
    EventsManager::SendEvent_rateUs("new_version", rating_);
    UIScreen::Hide();
    CountAttempt();
}

void UIRateUs::CountAttempt() {
    daysPassed_ = 0;
    totalCount_ = rating_ > 0 ? kMaxAttempts : totalCount_ + 1;
    rating_ = 0;
}
