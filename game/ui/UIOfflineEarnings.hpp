#pragma once
// Coins for the time the game was closed: at the first start of a process the screen reads the moment
// the player left ("previous_time", seconds since 1970 UTC), counts at most three hours of it at the
// offline-earnings upgrade's coins per minute and, when that is more than 10 coins, offers the plain
// amount or ten times as much for a rewarded video. The leaving moment is written whenever the game goes
// to the background or quits.
#include <optional>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/MoneyType.hpp"
#include "game/ui/UIScreen.hpp"

namespace HC::Core {
class User;
}
class UIFlyCoin;
class UIPerfectButton;

class UIOfflineEarnings : public UIScreen {
public:
    static constexpr const char* kPreviousTimeKey = "previous_time";
    static constexpr const char* kPlacement = "offline_earnings";
    static constexpr double kMaxAbsence = 10800;  // three hours
    static constexpr int kMinimumOffer = 10;      // this many coins or fewer are not offered
    static constexpr int kVideoMultiplier = 10;

    // What the layout builds; the screen takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::Text> earningsText;
        engine::Ref<engine::ui::Text> earningsForVideoText;
        engine::Ref<UIPerfectButton> videoButton;
        engine::Ref<engine::ui::RectTransform> rays;
        engine::Ref<UIFlyCoin> flyCoin;
    };
    void Bind(Widgets widgets) { widgets_ = std::move(widgets); }
    const Widgets& widgets() const { return widgets_; }
    // The wallet the coins go to; the session's when none is given before the screen wakes.
    void UseWallet(ICurrency* wallet) { currencyInterface_ = wallet; }
    // The coins on offer (0 when none).
    int offlineEaringsCoins() const { return offlineEaringsCoins_; }

    // Coins for an absence, or nullopt (with one log line) when the stored text is no usable moment.
    static std::optional<int> EarningsFor(const std::string& previousTime, double now, float coinsPerMinute);
    // The offline-earnings upgrade's rate for the grade bought, never above the table's top grade.
    static float CoinsPerMinute();
    // Writes the leaving moment now (the session saves the store right after).
    static void StorePreviousTime();

    // Reads the leaving moment and offers the coins when they are worth it. The stored moment is
    // cleared, so one absence is never paid twice.
    void Initialize();
    void OfflineEarnings(int coins);
    // The two buttons: the plain amount, or ten times as much after a video.
    void Give(bool video);

    // The screen sleeps (inactive) until it offers, so the session's start and leave events are
    // hooked up by whoever builds it, right away.
    void Subscribe(HC::Core::User* user);

    void Awake() override;

private:
    Widgets widgets_;
    ICurrency* currencyInterface_ = nullptr;
    int offlineEaringsCoins_ = 0;
    void Pay(bool video);
    bool giving_ = false;
};
