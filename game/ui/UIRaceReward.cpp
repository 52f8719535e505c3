/*
 * Works out, credits and presents the reward of one race. Begin puts the plain amount in the
 * wallet, then either pays out at once or leaves the choice to Take, which reaches Pay directly or
 * through the answer of the rewarded video. Pay closes the choice, credits what is still owed and
 * hands the screen over to its done button. Two pieces of state hold this together: taken_ turns
 * away a second choice or a late answer, and creditedCoins_ keeps the plain amount from being paid
 * twice.
 */
#include "game/ui/UIRaceReward.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/services/ADManager.hpp"
#include "game/ui/RewardRules.hpp"
#include "game/ui/UIEffects.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMoneys.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIScreen.hpp"

using namespace engine;
using engine::ui::UITweens;

// Needs the widgets bound. Calling it again restarts the display and reopens the choice, but
// credited_ keeps the plain amount from going into the wallet again.
void UIRaceReward::Begin(bool won, int place, int level) {
    if (!currencyInterface_) currencyInterface_ = UserData::instance;
    const RewardRules& rules = RewardRules::Get();
    coins_ = rules.CoinsFor(won, place);
    gems_ = rules.GemsFor(won, place, level);
    taken_ = false;
    if (!credited_) {
        credited_ = true;
        lastCoinsPaid = 0;
        lastGemsPaid = 0;
        Credit(coins_, gems_);
        // A win's own save follows its finish listeners, this one among them; a loss's reward comes
        // after the failure's save (and maybe after a revive offer), so it saves itself.
        if (!won) Save();
    }
    // The zero shows until the counter takes over and runs up to the amount in 0.6 s; without
    // UIEffects the final number is written directly.
    if (widgets_.amountText) {
        widgets_.amountText->text = "0";
        if (UIEffects* fx = UIEffects::instance)
            fx->TextCounter(widgets_.amountText.get(), 0, coins_, 0.6f, "");
        else
            widgets_.amountText->text = std::to_string(coins_);
    }
    if (widgets_.gemsGroup) widgets_.gemsGroup->SetActive(gems_ > 0);
    if (widgets_.gemsText) widgets_.gemsText->text = std::to_string(gems_);
    if (widgets_.doneGroup) {
        widgets_.doneGroup->gameObject()->SetActive(false);
        widgets_.doneGroup->alpha = 0;
    }
    // Both a win and a bound video button are needed, so a win on a layout without the button is
    // paid like a loss.
    const bool offer = won && widgets_.videoButton;
    if (widgets_.videoButton) widgets_.videoButton->gameObject()->SetActive(offer);
    if (widgets_.noThanksButton) widgets_.noThanksButton->gameObject()->SetActive(false);
    if (!offer) {
        // A loss pays its little at once: no choice to make.
        Pay(1);
        return;
    }
    if (widgets_.videoCaption)
        widgets_.videoCaption->text = "x" + std::to_string(rules.videoMultiplier) + "  " +
                                      std::to_string(coins_ * rules.videoMultiplier);
    widgets_.videoButton->PlayAnimation(true);
    // While the offer is up, the big button a key presses is the offer.
    if (auto* screen = GetComponent<UIScreen>()) screen->callToAction = widgets_.videoButton->button;
    Ref<UIRaceReward> self(this);
    // Drops the timer of an earlier Begin, so only one can bring up the plain button.
    wake_.Kill();
    wake_ = Tweens::DelayedCall(
        rules.noThanksDelay,
        [self] {
            // The screen may be gone or the reward taken by the time the delay is over; in either
            // case the plain button must not appear.
            if (!self || self->taken_ || !self->widgets_.noThanksButton) return;
            ui::Button* b = self->widgets_.noThanksButton.get();
            b->gameObject()->SetActive(true);
            if (auto* text = b->gameObject()->GetComponentInChildren<ui::Text>()) {
                text->color.a = 0;
                UITweens::Fade(text, 1, 0.3f).SetUpdate(true);
            }
        },
        true);
}

// The first completed choice wins, and later calls return at once. Choosing the video completes
// nothing yet: taken_ stays false until the answer arrives.
void UIRaceReward::Take(bool video) {
    if (taken_) return;
    if (!video) {
        Pay(1);
        return;
    }
    // Locked while the video is pending, so a second press cannot ask for another one.
    if (widgets_.videoButton && widgets_.videoButton->button)
        widgets_.videoButton->button->interactable = false;
    Ref<UIRaceReward> self(this);
    ADManager::ShowRewardedAd(
        [self](bool success) {
            // The answer can come after the screen was destroyed or after the plain amount was
            // taken meanwhile; it then changes nothing.
            if (!self || self->taken_) return;
            if (success) {
                self->Pay(RewardRules::Get().videoMultiplier);
            } else if (self->widgets_.videoButton && self->widgets_.videoButton->button) {
                // No video: the plain choice stays, and the offer may be tried again by a touch; a
                // key now takes the plain amount rather than asking again for what did not come.
                self->widgets_.videoButton->button->interactable = true;
                if (self->widgets_.noThanksButton) {
                    self->widgets_.noThanksButton->gameObject()->SetActive(true);
                    if (auto* screen = self->GetComponent<UIScreen>())
                        screen->callToAction = self->widgets_.noThanksButton;
                }
            }
        },
        kPlacement);
}

// Amounts of zero or less are skipped. Without a wallet nothing is counted either, so
// creditedCoins_ holds only what was really handed over.
void UIRaceReward::Credit(int addCoins, int addGems) {
    if (!currencyInterface_) return;
    if (addCoins > 0) {
        currencyInterface_->AddMoneys(addCoins, MoneyType::MainCurrency, 0);
        creditedCoins_ += addCoins;
        lastCoinsPaid += addCoins;
    }
    if (addGems > 0) {
        currencyInterface_->AddMoneys(addGems, MoneyType::SecondoryCurrency, 0);
        lastGemsPaid += addGems;
    }
}

void UIRaceReward::Save() {
    // With no session running there is nothing to save and the call does nothing.
    if (HC::Core::User* session = HC::Core::User::instance.get()) session->SaveData();
}

void UIRaceReward::Pay(int multiplier) {
    // Set before anything else, so that Take, the video's answer and the wake-up timer all see the
    // reward as closed.
    taken_ = true;
    wake_.Kill();
    // Multiplied in 64 bits and capped before narrowing, so a large reward cannot overflow:
    // 50,000,000 times 3 becomes 100,000,000.
    const int paidCoins =
        static_cast<int>(std::min<long long>(static_cast<long long>(coins_) * multiplier, 100000000));
    // The plain amount is in the wallet since the reward began; a video adds the rest, saved at once.
    if (paidCoins > creditedCoins_) {
        // With 100 coins and a multiplier of 3, 300 are due and 100 are already in, so 200 are
        // added. With a multiplier of 1 nothing is left to add. Gems are never multiplied and were
        // credited in Begin, hence the 0.
        Credit(paidCoins - creditedCoins_, 0);
        Save();
    }
    if (widgets_.videoButton) {
        widgets_.videoButton->StopAnimation(true);
        widgets_.videoButton->gameObject()->SetActive(false);
    }
    if (widgets_.noThanksButton) widgets_.noThanksButton->gameObject()->SetActive(false);
    // At the plain amount the text is left alone, since the count started in Begin already ends on
    // the right number.
    if (widgets_.amountText && multiplier > 1) widgets_.amountText->text = std::to_string(paidCoins);
    // The coins fly from the reward into the counter, which counts up as they land.
    auto* moneys = UIManager::GetModule<UIMoneys>();
    // The flight needs coins to show, a counter with a currency entry, an icon to start from and
    // UIEffects. If one is lacking, the branch below refreshes the counter at once, without
    // animation.
    if (paidCoins > 0 && moneys && !moneys->moneyTypes.empty() && widgets_.coinIcon && UIEffects::instance) {
        ui::RectTransform* target =
            moneys->moneyTypes.front().icon ? moneys->moneyTypes.front().icon->rectTransform() : nullptr;
        UIEffects::instance->FlyCoins(widgets_.coinIcon->rectTransform(), target, paidCoins, 1,
                                      widgets_.coinIcon->sprite, 0.1f);
        Ref<UIMoneys> counter(moneys);
        Tweens::DelayedCall(
            0.85f,
            [counter] {
                if (counter) counter->UpdateMoneyText(true, MoneyType::MainCurrency, 1, -1);
            },
            true)
            .SetTarget(this);
    } else if (moneys) {
        moneys->UpdateMoneyText(false, MoneyType::MainCurrency, 0, -1);
    }
    // Gems have no flight, so their counter is refreshed directly.
    if (moneys && gems_ > 0) moneys->UpdateMoneyText(false, MoneyType::SecondoryCurrency, 0, -1);
    if (HC::Core::AudioHandler* audio = HC::Core::AudioHandler::instance.get()) audio->PlayClip("moneyGet");
    Haptics::Light();
    ShowDone();
}

void UIRaceReward::ShowDone() {
    ui::CanvasGroup* g = widgets_.doneGroup.get();
    if (!g) return;
    // A key press now means the done button, no longer the offer or the plain choice.
    if (auto* screen = GetComponent<UIScreen>()) screen->callToAction = g->GetComponent<ui::Button>();
    g->gameObject()->SetActive(true);
    g->interactable = true;
    g->alpha = 0;
    // Only the look is delayed: the button is active and interactable at once, stays clear for 0.4
    // s and is fully visible after 0.7 s.
    UITweens::Fade(g, 1, 0.3f).SetDelay(0.4f).SetUpdate(true);
}

void UIRaceReward::OnDestroy() {
    // A timer still waiting for the plain button has no screen left to show it on.
    wake_.Kill();
}

namespace {
// The variable exists for its initializer, which registers the reset at load time. The paid totals
// are static and outlive any one screen, so they need clearing from outside it.
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("UIRaceReward", engine::Statics::Order::Game, [] {
        UIRaceReward::lastCoinsPaid = 0;
        UIRaceReward::lastGemsPaid = 0;
    });
}  // namespace
