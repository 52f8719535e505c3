#pragma once
// The money counter: the balances of both currencies, counted up or down when they change, and
// coins flown into their icons.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/MoneyType.hpp"
#include "game/ui/UIScreen.hpp"

class UIMoneys : public UIScreen, public IMoneyCounter {
public:
    struct UIMoneyType {
        MoneyType type = MoneyType::MainCurrency;
        std::string currencyName;
        std::shared_ptr<engine::ui::Sprite> sprite;
        engine::Ref<engine::ui::Text> text;
        engine::Ref<engine::ui::Image> icon;  // where flying coins land
        int tempMoneys = 0;                   // what the text shows or counts towards
    };

    // The wallet, reached through its currency interface.
    engine::Ref<engine::Behaviour> currencyInterface;
    // The coin entry first: the fly-coin helper aims at it.
    std::vector<UIMoneyType> moneyTypes;

    ICurrency* Currency() const { return dynamic_cast<ICurrency*>(currencyInterface.get()); }

    // value -1: the wallet's stored balance. Nothing happens when the text already shows value.
    void UpdateMoneyText(bool counter, MoneyType moneyType, float counterTime, int value) override;
    // fromText counts down to 0 while its coins fly into the icon; a second later the balance counts up.
    void FlyMoneys(engine::ui::Text* fromText, int count, MoneyType moneyType);
    void FlyMoneys(engine::ui::RectTransform* fromRect, int count, MoneyType moneyType);

    UIMoneyType* Entry(MoneyType type);

private:
    void FlyFrom(engine::ui::RectTransform* fromRect, int count, MoneyType moneyType);
};

// Flies coins from its own image into the coin counter (offline earnings).
class UIFlyCoin : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Image> image;
    void FlyCoins(int coins);
};
