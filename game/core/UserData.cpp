#include "game/core/UserData.hpp"

#include "engine/core/Statics.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/Extensions.hpp"
#include "game/core/SavedValues.hpp"
#include "game/core/User.hpp"

using engine::PlayerPrefs;

namespace {
constexpr const char* kMoneysKey = "moneys";
// The spelling is part of the saved data: with another key, existing balances would read as 0.
constexpr const char* kSecondoryKey = "seconodryMoneys";
constexpr const char* kNicknameKey = "nickname";
}  // namespace

void UserData::Awake() {
    instance = this;
}

void UserData::Start() {
    // Without a session the wallet still loads, but nothing triggers its save.
    if (HC::Core::User* user = HC::Core::User::instance.get())
        user->onApplicationSaved.Add(this, [this] { SaveData(); });
    LoadData();
}

void UserData::LoadData() {
    // A purse below 0 would stay in debt after every reward; one beyond a billion is no played purse.
    moneys = SavedValues::Int(kMoneysKey, 0, 0, SavedValues::kMaxBalance);
    secondoryMoneys = SavedValues::Int(kSecondoryKey, 0, 0, SavedValues::kMaxBalance);
    nickname = SavedValues::String(kNicknameKey, "Player");
}

// Only sets the keys; User::SaveData commits the store right after raising the event.
void UserData::SaveData() {
    PlayerPrefs::SetInt(kMoneysKey, moneys);
    PlayerPrefs::SetInt(kSecondoryKey, secondoryMoneys);
    PlayerPrefs::SetString(kNicknameKey, nickname);
}

int UserData::GetMoneys(bool sessionMoneys, MoneyType type) {
    switch (type) {
        case MoneyType::MainCurrency:
            return sessionMoneys ? currentStageMoneys : moneys;
        case MoneyType::SecondoryCurrency:
            return sessionMoneys ? currentStageSecondoryMoneys : secondoryMoneys;
    }
    return 0;
}

void UserData::AddMoneys(int value, MoneyType type, float animateTime) {
    Change(value, type, animateTime);
}

void UserData::RemoveMoneys(int value, MoneyType type, float animateTime) {
    // Negated in 64 bits: negating INT_MIN as an int would overflow.
    Change(-static_cast<long long>(value), type, animateTime);
}

// Spending lowers the stage total too: from a balance of 100, earning 50 and spending 30 leaves
// 120, with 20 for the stage.
void UserData::Change(long long delta, MoneyType type, float animateTime) {
    engine::Haptics::Light();
    // Balances stop at the ends of the 32-bit integers they are stored as, never wrap.
    auto add = [](int& balance, long long d) { balance = HC::Core::Extensions::SaturatingAdd(balance, d); };
    switch (type) {
        case MoneyType::MainCurrency:
            add(moneys, delta);
            add(currentStageMoneys, delta);
            break;
        case MoneyType::SecondoryCurrency:
            add(secondoryMoneys, delta);
            add(currentStageSecondoryMoneys, delta);
            break;
        default:
            return;
    }
    // Runs after the balances have changed. Calling an empty std::function would throw, so it is
    // tested before its result is.
    if (animateTime > 0 && findMoneyCounter)
        if (IMoneyCounter* counter = findMoneyCounter())
            counter->UpdateMoneyText(true, type, animateTime, -1);
}

namespace {
// The screen registry sets the hook again when its scene wakes.
[[maybe_unused]] const bool registeredStatics = engine::Statics::Add(
    "UserData", engine::Statics::Order::Game, [] { UserData::findMoneyCounter = nullptr; });
}  // namespace
