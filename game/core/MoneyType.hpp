#pragma once
// The two currencies and the interfaces through which screens earn, spend and show them.
#include <cstdint>

enum class MoneyType : int32_t {
    MainCurrency = 0,       // coins, the everyday currency
    SecondoryCurrency = 1,  // gems, the rare currency
};

// The wallet as the shop and the reward screens see it.
class ICurrency {
public:
    virtual ~ICurrency() = default;
    // sessionMoneys: what was earned during this level instead of the balance.
    virtual int GetMoneys(bool sessionMoneys, MoneyType type) = 0;
    // animateTime > 0 counts the money display up (or down) to the new balance over that many seconds.
    virtual void AddMoneys(int value, MoneyType type, float animateTime) = 0;
    virtual void RemoveMoneys(int value, MoneyType type, float animateTime) = 0;
};

// The money display (the counter screen) as the wallet sees it; value -1 means the stored balance.
class IMoneyCounter {
public:
    virtual ~IMoneyCounter() = default;
    virtual void UpdateMoneyText(bool counter, MoneyType moneyType, float counterTime, int value) = 0;
};
