/*
 * Turns the time between two sessions into a coin offer and pays it out. Subscribe ties the class
 * to the session: pausing and quitting store the moment, and the first run calls Initialize, which
 * reads it, works out the coins and opens the offer through OfflineEarnings. Give then leads to
 * Pay, directly or after a rewarded video. offlineEaringsCoins_ and giving_ carry the state of the
 * offer between these steps, and Pay ends it by fading the screen out.
 */
#include "game/ui/UIOfflineEarnings.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/SavedValues.hpp"
#include "game/core/Upgrade.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/core/Utilities.hpp"
#include "game/services/ADManager.hpp"
#include "game/ui/UIMoneys.hpp"
#include "game/ui/UIPerfectButton.hpp"

using namespace engine;
using engine::ui::UITweens;
using HC::Core::Utilities;

// Both times are in seconds. An absence of 7200 s at 2 coins per minute gives 120 minutes and 240
// coins; 20000 s is cut to 10800 s, so it gives 360.
std::optional<int> UIOfflineEarnings::EarningsFor(const std::string& previousTime, double now,
                                                  float coinsPerMinute) {
    double left = 0;
    if (!Utilities::ParseNumber(previousTime, left) || !std::isfinite(left)) {
        Log::Warning("store: \"", kPreviousTimeKey, "\" is not a moment (\"", Log::Printable(previousTime),
                     "\"); no offline earnings this time");
        return std::nullopt;
    }
    if (left > now) {
        // The clock was set back (or the value comes from another device): nothing to pay for.
        Log::Warning("store: \"", kPreviousTimeKey, "\" lies in the future; no offline earnings this time");
        return std::nullopt;
    }
    const double absence = std::clamp(now - left, 0.0, kMaxAbsence);
    // A rate that is negative or not finite counts as 0, which keeps NaN out of the rounding and
    // the cast below.
    const double rate =
        std::isfinite(coinsPerMinute) ? std::max(0.0, static_cast<double>(coinsPerMinute)) : 0.0;
    const double coins = Mathf::Round(absence / 60.0 * rate);
    // The cap of 1e9 fits an int; converting a larger double would be undefined.
    return static_cast<int>(std::clamp(coins, 0.0, 1e9));
}

float UIOfflineEarnings::CoinsPerMinute() {
    // A copy, so loading the level here leaves the shared table as it was.
    Upgrade rate = Upgrade::All()[UpgradeEffects::kOfflineEarnings];
    rate.LoadLevel();
    // The table's top grade pays the most there is, whatever the store says was bought.
    Upgrade top = rate;
    top.currentLevel = std::max(0, top.TopLevel());
    return std::min(rate.GetAutoUpgradeValue(), top.GetAutoUpgradeValue());
}

void UIOfflineEarnings::StorePreviousTime() {
    PlayerPrefs::SetString(kPreviousTimeKey, Utilities::TimestampToText(Utilities::GetTimestamp()));
}

void UIOfflineEarnings::Awake() {
    // A wallet set earlier through UseWallet is kept.
    if (!currencyInterface_) currencyInterface_ = UserData::instance;
}

void UIOfflineEarnings::Subscribe(HC::Core::User* user) {
    if (!user) return;
    // The offer belongs to a start of the game, not to every level.
    user->onFirstGameRun.Add(this, [this] { Initialize(); });
    user->onApplicationPaused.Add(this, [](bool paused) {
        // The event also reports the return to the game, and that must not overwrite the leaving
        // moment.
        if (paused) StorePreviousTime();
    });
    user->onApplicationQuit.Add(this, [] { StorePreviousTime(); });
}

void UIOfflineEarnings::Initialize() {
    const std::string stored = SavedValues::String(kPreviousTimeKey, "");
    if (stored.empty()) return;
    // Cleared before the text is judged, so an unusable moment or an absence too short to offer is
    // dropped as well and does not come back at the next start.
    PlayerPrefs::SetString(kPreviousTimeKey, "");
    std::optional<int> coins = EarningsFor(stored, Utilities::GetTimestamp(), CoinsPerMinute());
    if (!coins) return;
    Log::Info("offline earnings: ", *coins, " coins for the time away",
              *coins > kMinimumOffer ? ", offered" : ", too few to offer");
    // The limit itself is not enough: 10 coins are passed over, 11 are offered.
    if (*coins > kMinimumOffer) OfflineEarnings(*coins);
}

void UIOfflineEarnings::OfflineEarnings(int coins) {
    if (widgets_.rays) {
        Tweens::Kill(widgets_.rays.get());
        Tweens::Rotate(widgets_.rays.get(), Vector3(0, 0, 360), 3, RotateMode::LocalAxisAdd)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental)
            .SetUpdate(true);
    }
    // Pay leaves giving_ set and the canvas not interactable, so both are reset here for a new
    // offer.
    giving_ = false;
    offlineEaringsCoins_ = coins;
    if (widgets_.earningsText) widgets_.earningsText->text = std::to_string(coins);
    // The button shows what the video really pays.
    if (widgets_.earningsForVideoText)
        widgets_.earningsForVideoText->text =
            std::to_string(static_cast<long long>(coins) * kVideoMultiplier);
    if (canvas) {
        canvas->interactable = true;
        canvas->blocksRaycasts = true;
    }
    if (widgets_.videoButton) widgets_.videoButton->PlayAnimation(true);
    gameObject()->SetActive(true);
    if (canvas) {
        canvas->alpha = 0;
        fade_.Kill();
        // Runs on the unscaled clock, so the screen appears even while the game is paused. The
        // handle is kept so that Pay can stop this fade before starting the closing one.
        fade_ = UITweens::Fade(canvas.get(), 1, kFadeDuration).SetUpdate(true);
    }
}

void UIOfflineEarnings::Give(bool video) {
    // Pay sets giving_ and empties the offer, so a further press during the closing fade pays
    // nothing.
    if (giving_ || offlineEaringsCoins_ <= 0) return;
    if (!video) {
        Pay(false);
        return;
    }
    if (widgets_.videoButton && widgets_.videoButton->button)
        widgets_.videoButton->button->interactable = false;
    // The video may end after this screen has been destroyed; the Ref lets the callback notice
    // that.
    Ref<UIOfflineEarnings> self(this);
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (!self) return;
            if (success) {
                self->Pay(true);
            } else if (self->widgets_.videoButton && self->widgets_.videoButton->button) {
                // No video: the offer stays, both choices still open.
                self->widgets_.videoButton->button->interactable = true;
            }
        },
        kPlacement);
}

void UIOfflineEarnings::Pay(bool video) {
    giving_ = true;
    if (widgets_.videoButton) widgets_.videoButton->StopAnimation(true);
    if (canvas) canvas->interactable = false;
    // Taken before the offer is zeroed below. The flying coins and the wallet both get it capped
    // at 1e9, so 200000000 coins with a video come to 2e9 and pay 1000000000.
    const long long amount = static_cast<long long>(offlineEaringsCoins_) * (video ? kVideoMultiplier : 1);
    if (widgets_.flyCoin)
        widgets_.flyCoin->FlyCoins(static_cast<int>(std::min<long long>(amount, 1000000000)));
    if (currencyInterface_)
        currencyInterface_->AddMoneys(static_cast<int>(std::min<long long>(amount, 1000000000)),
                                      MoneyType::MainCurrency, 0);
    offlineEaringsCoins_ = 0;
    Ref<UIOfflineEarnings> self(this);
    if (canvas) {
        fade_.Kill();
        // The coins are already in the wallet by now, so the two-second wait and the fade are only
        // for show. Listeners of onScreenClose are told last, once the object is inactive.
        fade_ = UITweens::Fade(canvas.get(), 0, kFadeDuration).SetDelay(2).SetUpdate(true).OnComplete([self] {
            if (!self) return;
            if (self->widgets_.rays) Tweens::Kill(self->widgets_.rays.get());
            self->gameObject()->SetActive(false);
            self->onScreenClose.Invoke();
        });
    }
}
