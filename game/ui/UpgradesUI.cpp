/*
 * Keeps the upgrade slots in step with the wallet, the levels and the video offers. A press enters
 * at PurchaseUpgrade, which takes coins or, for a slot on offer, passes to GetUpgradeAD, whose
 * answer returns through GetUpgradeADCallback. On success both paths raise the level, save it,
 * raise onUpgradePurchase and redraw the slots. A slot, its upgrade and its entry in
 * randomVideoUpgrades_ share one index, and the loops stop at the shorter of kSlots and the table.
 */
#include "game/ui/UpgradesUI.hpp"

#include <cmath>
#include <sstream>

#include "engine/core/Random.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/Extensions.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/services/ADManager.hpp"
#include "game/ui/UIPerfectButton.hpp"

using namespace engine;

// The classic locale keeps the decimal point a dot and adds no group separators, whatever the
// global locale is. The stream's default of six significant digits prints 999999 in full.
std::string UpgradesUI::PriceText(float price) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << price;  // shortest general form: 150, 12.5
    return out.str();
}

// A table or wallet given earlier is kept. Levels are loaded here because the redraw in OnEnable
// reads them for prices and captions.
void UpgradesUI::Awake() {
    if (!upgrades_) upgrades_ = &Upgrade::All();
    if (!currencyInterface_) currencyInterface_ = UserData::instance;
    for (int i = 0; i < kSlots && i < static_cast<int>(upgrades_->size()); ++i)
        At(i).LoadLevel();
    if (HC::Core::User* user = HC::Core::User::instance.get()) {
        user->onApplicationSaved.Add(this, [this] {
            for (int i = 0; i < kSlots && i < static_cast<int>(upgrades_->size()); ++i)
                At(i).SaveLevel();
        });
    }
}

void UpgradesUI::OnEnable() {
    // Done once: running it again would put a second endless tween on each badge and draw the
    // offers anew.
    if (!enabledOnce_) {
        enabledOnce_ = true;
        // The draws are independent and may name the same slot, which then leaves one slot on
        // offer. They also replace offers set before the first opening.
        randomVideoUpgrades_ = {Random::Range(0, kSlots), Random::Range(0, kSlots)};
        for (const Ref<UIUpgradeSlot>& s : widgets_.slots) {
            if (!s || !s->notifications) continue;
            Tweens::Scale(s->notifications.get(), 1.2f, 1.0f).SetLoops(-1, LoopType::Yoyo);
        }
    }
    // The balance may have changed since the screen was last open.
    UpdateUpgradesAvailability();
}

// Stops the delayed button animations still waiting when the screen goes.
void UpgradesUI::OnDestroy() {
    for (Tween& t : runButtonDelayTween_)
        t.Kill();
}

// Without a wallet the balance reads as 0.
int UpgradesUI::Coins() {
    return currencyInterface_ ? currencyInterface_->GetMoneys(false, MoneyType::MainCurrency) : 0;
}

bool UpgradesUI::IsVideoOffer(int i) const {
    for (int v : randomVideoUpgrades_)
        if (v == i) return true;
    return false;
}

// The delay restarts before the loop because each video slot adds a second to it: with slots 0 and
// 2 on offer, their buttons start moving after 1 and 2 seconds instead of together.
void UpgradesUI::UpdateUpgradesAvailability() {
    runButtonDelay_ = 0;
    for (int i = 0; i < kSlots && i < static_cast<int>(upgrades_->size()); ++i)
        UpdateUpgradeAvailability(i);
}

// Picks a slot's face in a fixed order: top level, video offer, coin price. Widgets are optional,
// so each is tested before use.
void UpgradesUI::UpdateUpgradeAvailability(int i) {
    if (i < 0 || i >= kSlots || i >= static_cast<int>(upgrades_->size())) return;
    Upgrade& u = At(i);
    UIUpgradeSlot* s = widgets_.slots[i].get();
    // A call left from the last redraw could animate a button whose slot has since changed to
    // another face.
    runButtonDelayTween_[i].Kill();
    UIPerfectButton* pb = s ? s->perfectButton.get() : nullptr;
    ui::Button* button = pb ? pb->button.get() : nullptr;
    auto showVideoFace = [s](bool video) {
        if (!s) return;
        if (s->normalGroup) s->normalGroup->gameObject()->SetActive(!video);
        if (s->adGroup) s->adGroup->gameObject()->SetActive(video);
    };
    // Two flags, because a slot at the top cannot be pressed yet keeps its normal sprite, while
    // one short of coins gets the disabled sprite too.
    auto setLook = [pb, button](bool interactable, bool disabledLook) {
        if (!button) return;
        button->interactable = interactable;
        if (ui::Image* image = button->gameObject()->GetComponent<ui::Image>()) {
            const auto& sprite = disabledLook ? pb->disabledButton : pb->normalButton;
            if (sprite) image->sprite = sprite;
            image->SetAllDirty();
        }
    };
    if (u.IsMax()) {
        // Drops the offer of an upgrade that can rise no further; PurchaseUpgrade looks at offers
        // first and would still start a video.
        std::erase(randomVideoUpgrades_, i);
        setLook(false, false);
        if (s && s->upgradeValue) s->upgradeValue->text = "MAX";
        if (pb) pb->StopAnimation(false);
        showVideoFace(false);
    } else if (IsVideoOffer(i)) {
        runButtonDelay_ += 1;
        if (pb) pb->StopAnimation(false);
        showVideoFace(true);
        setLook(true, false);
        Ref<UIPerfectButton> target(pb);
        runButtonDelayTween_[i] = Tweens::DelayedCall(
            runButtonDelay_,
            [target] {
                if (target) target->PlayAnimation(true);
            },
            true);
    } else {
        // Has to come before showVideoFace(false), as the ad group's active state is what tells
        // that the slot is just leaving the video face.
        if (s && s->adGroup && s->adGroup->gameObject()->activeSelf() && pb) pb->StopAnimation(false);
        showVideoFace(false);
        const float price = u.NextPrice();
        if (s && s->upgradeValue) s->upgradeValue->text = PriceText(price);
        const bool affordable = price <= static_cast<float>(Coins());
        setLook(affordable, !affordable);
    }
    // Levels count from 0 in the table and from 1 on the screen.
    if (s && s->levelText) s->levelText->text = std::to_string(u.currentLevel + 1);
    // The badge says "something to take here": an affordable level or a free one for a video.
    if (s && s->notifications)
        s->notifications->gameObject()->SetActive(!u.IsMax() &&
                                                  (IsVideoOffer(i) || u.NextPrice() <= Coins()));
}

// Answers for coins alone: a slot on offer gives false here even though its badge is shown.
bool UpgradesUI::isUpgradeAvailable(int upgradeIndex) {
    if (upgradeIndex < 0 || upgradeIndex >= static_cast<int>(upgrades_->size())) return false;
    const Upgrade& u = At(upgradeIndex);
    if (IsVideoOffer(upgradeIndex) || u.IsMax()) return false;
    return u.NextPrice() <= static_cast<float>(Coins());
}

// Tests the table as well, so a call before Awake returns false.
bool UpgradesUI::IsShortOfCoins(int upgradeIndex) {
    if (!upgrades_ || upgradeIndex < 0 || upgradeIndex >= static_cast<int>(upgrades_->size())) return false;
    const Upgrade& u = At(upgradeIndex);
    return !IsVideoOffer(upgradeIndex) && !u.IsMax() && u.NextPrice() > static_cast<float>(Coins());
}

int UpgradesUI::GetAvailableUpgradesCount() {
    int n = 0;
    for (int i = 0; i < kSlots && i < static_cast<int>(upgrades_->size()); ++i)
        n += isUpgradeAvailable(i) ? 1 : 0;
    return n;
}

// Draws among slots that are neither on offer nor affordable, and adds nothing when there are
// none. The slot changes its face at the next redraw, which the caller has to start.
void UpgradesUI::AddRandomVideoUpgrade() {
    std::vector<int> candidates;
    for (int i = 0; i < kSlots && i < static_cast<int>(upgrades_->size()); ++i)
        if (!IsVideoOffer(i) && !isUpgradeAvailable(i)) candidates.push_back(i);
    if (candidates.empty()) return;
    HC::Core::Extensions::Shuffle(candidates, true);
    randomVideoUpgrades_.push_back(candidates.front());
}

void UpgradesUI::PurchaseUpgrade(int i) {
    if (i < 0 || i >= kSlots || i >= static_cast<int>(upgrades_->size())) return;
    if (IsVideoOffer(i)) {
        GetUpgradeAD(i);
        return;
    }
    Upgrade& u = At(i);
    const float price = u.NextPrice();
    if (u.IsMax() || price > static_cast<float>(Coins())) return;
    // The wallet is charged in whole coins, while the test above uses the full price: 12.5 needs a
    // balance of 13 and takes 12.
    if (currencyInterface_)
        currencyInterface_->RemoveMoneys(static_cast<int>(std::trunc(price)), MoneyType::MainCurrency, 0.5f);
    u.currentLevel += 1;
    // Pending in the store at once so the next race already has it; the session's save commits it.
    u.SaveLevel();
    onUpgradePurchase.Invoke(u, i, false);
    Haptics::Light();
    UpdateUpgradesAvailability();
}

// The index must be a valid slot, as it is used on the slots array unchecked; PurchaseUpgrade
// tests it before calling.
void UpgradesUI::GetUpgradeAD(int upgradeIndex) {
    WatchADUpgradeIndex_ = upgradeIndex;
    // Blocks a second request while the video is pending; the redraw in the callback makes the
    // button pressable again after a failure.
    if (UIUpgradeSlot* s = widgets_.slots[upgradeIndex].get())
        if (s->perfectButton && s->perfectButton->button) s->perfectButton->button->interactable = false;
    // The answer may come after the screen is destroyed, so the callback holds a Ref and tests it.
    Ref<UpgradesUI> self(this);
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (self) self->GetUpgradeADCallback(success);
        },
        kPlacement);
}

// A failed video goes straight to the redraw and leaves the offer in place for another try.
void UpgradesUI::GetUpgradeADCallback(bool success) {
    const int i = WatchADUpgradeIndex_;
    if (success && i >= 0 && i < static_cast<int>(upgrades_->size())) {
        Upgrade& u = At(i);
        if (u.IsMax()) return;
        u.currentLevel += 1;
        u.SaveLevel();
        Haptics::Light();
        // The offer is used up before the event, so listeners already find the slot back on coins.
        std::erase(randomVideoUpgrades_, i);
        onUpgradePurchase.Invoke(u, i, true);
    }
    UpdateUpgradesAvailability();
}
