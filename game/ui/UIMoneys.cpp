/*
 * Keeps the shown balances in step with the wallet and flies coins towards their icons. The
 * flights are only for show: they add no money, but schedule UpdateMoneyText, which reads the
 * wallet again once the coins have had time to land. tempMoneys links successive updates, being
 * both the start of the next count and the test for whether anything changed.
 */
#include "game/ui/UIMoneys.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/ui/UIEffects.hpp"
#include "game/ui/UIManager.hpp"

using namespace engine;

UIMoneys::UIMoneyType* UIMoneys::Entry(MoneyType type) {
    for (UIMoneyType& e : moneyTypes)
        if (e.type == type) return &e;
    return nullptr;
}

void UIMoneys::UpdateMoneyText(bool counter, MoneyType moneyType, float counterTime, int value) {
    UIMoneyType* e = Entry(moneyType);
    if (!e) return;
    if (value == -1) {
        ICurrency* wallet = Currency();
        if (!wallet) return;
        value = wallet->GetMoneys(false, moneyType);
    }
    // A repeated call with an unchanged balance must not restart a count that is still running.
    if (value == e->tempMoneys) return;
    if (ui::Text* text = e->text.get()) {
        if (counter && UIEffects::instance) {
            UIEffects::instance->TextCounter(text, e->tempMoneys, value, counterTime, "");
        } else {
            text->text = std::to_string(value);
        }
    }
    // The target is stored at once, even while the text is still counting. After 100 to 150, a
    // quick update to 180 therefore counts from 150.
    e->tempMoneys = value;
}

void UIMoneys::FlyFrom(ui::RectTransform* fromRect, int count, MoneyType moneyType) {
    UIMoneyType* e = Entry(moneyType);
    if (!e || !fromRect || !UIEffects::instance) return;
    ui::RectTransform* icon = e->icon ? e->icon->rectTransform() : nullptr;
    UIEffects::instance->FlyCoins(fromRect, icon, count, 1, e->sprite, 0.1f, std::nullopt, 0, 0);
    // The balance is read when the call fires, so the caller has a second in which to credit the
    // wallet.
    Tweens::DelayedCall(
        1.0f, [this, moneyType] { UpdateMoneyText(true, moneyType, 1, -1); }, true)
        .SetTarget(this);
}

void UIMoneys::FlyMoneys(ui::Text* fromText, int count, MoneyType moneyType) {
    if (!fromText) return;
    if (UIEffects::instance) UIEffects::instance->TextCounter(fromText, count, 0, 0.3f, "");
    FlyFrom(fromText->rectTransform(), count, moneyType);
}

void UIMoneys::FlyMoneys(ui::RectTransform* fromRect, int count, MoneyType moneyType) {
    FlyFrom(fromRect, count, moneyType);
}

void UIFlyCoin::FlyCoins(int coins) {
    auto* moneys = UIManager::GetModule<UIMoneys>();
    ui::Image* img = image.get();
    if (!moneys || moneys->moneyTypes.empty() || !img || !UIEffects::instance) return;
    const UIMoneys::UIMoneyType& coinEntry = moneys->moneyTypes.front();
    ui::RectTransform* icon = coinEntry.icon ? coinEntry.icon->rectTransform() : nullptr;
    UIEffects::instance->FlyCoins(img->rectTransform(), icon, coins, 1, img->sprite, 0.1f);
    // The delayed call belongs to this object, not to the counter, so the counter is held by a Ref
    // and checked before use.
    Ref<UIMoneys> target(moneys);
    Tweens::DelayedCall(
        0.85f,
        [target] {
            if (target) target->UpdateMoneyText(true, MoneyType::MainCurrency, 1, -1);
        },
        true)
        .SetTarget(this);
}
