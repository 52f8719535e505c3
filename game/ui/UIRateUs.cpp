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
    daysPassed = SavedValues::Int(kDaysKey, 0, 0, kMaxDays);
    timestamp = SavedValues::String(kTimestampKey, "");
    totalCount = SavedValues::Int(kAttemptsKey, 0, 0, kMaxAttempts);
    const std::string now = Utilities::TimestampToText(Utilities::GetTimestamp());
    if (timestamp.empty()) {
        timestamp = now;
        return;
    }
    const float passed = Utilities::SecondsPassedFromTimestamp(timestamp);
    // An unreadable stamp (-1), or one in the future, starts the count again from now rather than
    // never counting a day.
    if (passed < 0) {
        Log::Warning("store: \"", kTimestampKey, "\" holds \"", Log::Printable(timestamp),
                     "\", not a moment in the past; counting days from now");
        timestamp = now;
    } else if (passed > kDaySeconds) {
        daysPassed = std::min(daysPassed + 1, kMaxDays);
        timestamp = now;
    }
}

void UIRateUs::Save() const {
    PlayerPrefs::SetInt(kDaysKey, daysPassed);
    PlayerPrefs::SetString(kTimestampKey, timestamp);
    PlayerPrefs::SetInt(kAttemptsKey, totalCount);
}

bool UIRateUs::RateUsAvaialble() const {
    if (HC::Core::StageManager::sessionLevelsPassedCount < 2) return false;
    if (totalCount >= 1 && daysPassed < kDaysBetween) return false;
    return totalCount < kMaxAttempts;
}

void UIRateUs::Show() {
    if (!RateUsAvaialble()) return;
    if (gameObject()->activeSelf()) return;
    Log::Debug("rateus");
    rating = 0;
    for (const Ref<ui::RectTransform>& star : stars)
        if (ui::RectTransform* s = star.get()) s->gameObject()->SetActive(false);
    if (ui::Button* b = rateUsButton.get()) b->interactable = false;
    UIScreen::Show();
}

void UIRateUs::SetStar(int index) {
    for (const Ref<ui::RectTransform>& star : stars)
        if (ui::RectTransform* s = star.get()) s->gameObject()->SetActive(false);
    for (int i = 0; i < index && i < static_cast<int>(stars.size()); ++i)
        if (ui::RectTransform* s = stars[i].get()) s->gameObject()->SetActive(true);
    rating = index;
    if (ui::Button* b = rateUsButton.get()) b->interactable = true;
}

void UIRateUs::RateUs() {
    Log::Info("RateUs: ", rating, " stars");
    if (rating == 5)
        if (const HC::Core::Settings* settings = HC::Core::Settings::GetSettings())
            HC::Core::WebLinks::Open(settings->gameURL);
    Hide();
}

void UIRateUs::Hide() {
    // A request that is not on screen has nothing to report or count (a second close must not count
    // twice).
    if (!gameObject()->activeSelf()) return;
    EventsManager::SendEvent_rateUs("new_version", rating);
    UIScreen::Hide();
    CountAttempt();
}

void UIRateUs::CountAttempt() {
    daysPassed = 0;
    totalCount = rating > 0 ? kMaxAttempts : totalCount + 1;
    rating = 0;
}
