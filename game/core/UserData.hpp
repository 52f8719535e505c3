#pragma once
// The wallet: coins, gems and the player's name, kept in the preference store ("moneys",
// "seconodryMoneys", "nickname") and written back on every session save. Balances have no bounds of
// their own: spending screens check affordability before they spend.
#include <functional>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "game/core/MoneyType.hpp"

class UserData : public engine::Behaviour, public ICurrency {
public:
    static inline engine::Ref<UserData> instance;
    // How the wallet reaches the money counter screen; the screen registry sets it when it is created.
    static inline std::function<IMoneyCounter*()> findMoneyCounter;

    int moneys = 0;
    int secondoryMoneys = 0;
    int currentStageMoneys = 0;
    int currentStageSecondoryMoneys = 0;
    std::string nickname = "Player";

    int GetMoneys(bool sessionMoneys, MoneyType type) override;
    void AddMoneys(int value, MoneyType type, float animateTime) override;
    void RemoveMoneys(int value, MoneyType type, float animateTime) override;

    // The balance must be loaded before the session's start sequence shows it.
    static constexpr int kExecutionOrder = -50;
    int ExecutionOrder() const override { return kExecutionOrder; }

    void Awake() override;
    void Start() override;

    void LoadData();
    void SaveData();

private:
    void Change(long long delta, MoneyType type, float animateTime);
};
