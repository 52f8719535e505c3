#include "game/core/UserData.hpp"

#include "engine/platform/Haptics.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/User.hpp"

using engine::PlayerPrefs;

namespace {
constexpr const char* kMoneysKey = "moneys";
constexpr const char* kSecondoryKey = "seconodryMoneys";
constexpr const char* kNicknameKey = "nickname";
}  // namespace

void UserData::Awake() {
    instance = this;
}

void UserData::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UserData::Start() {
    if (HC::Core::User* user = HC::Core::User::instance.get())
        user->onApplicationSaved.Add(this, [this] { SaveData(); });
    LoadData();
}

void UserData::LoadData() {
    moneys = PlayerPrefs::GetInt(kMoneysKey, 0);
    secondoryMoneys = PlayerPrefs::GetInt(kSecondoryKey, 0);
    nickname = PlayerPrefs::GetString(kNicknameKey, "Player");
}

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
    // Negating INT_MIN would overflow; wrap the way the balance arithmetic does.
    Change(static_cast<int>(0u - static_cast<unsigned>(value)), type, animateTime);
}

void UserData::Change(int delta, MoneyType type, float animateTime) {
    engine::Haptics::Light();
    // Balances wrap like the 32-bit integers they are stored as, instead of overflowing.
    auto add = [](int& balance, int d) {
        balance = static_cast<int>(static_cast<unsigned>(balance) + static_cast<unsigned>(d));
    };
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
    if (animateTime > 0 && findMoneyCounter)
        if (IMoneyCounter* counter = findMoneyCounter())
            counter->UpdateMoneyText(true, type, animateTime, -1);
}
