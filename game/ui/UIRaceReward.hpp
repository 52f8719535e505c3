#pragma once
// The reward of one race on the finish and failure screens: the coins for the place (and the gems of a
// first place on every few levels) counted up, with a call-to-action to take three times as much for a
// rewarded video beside a plain "No thanks" that wakes after a moment. The plain amount is credited
// when the reward begins (a win saves it with the level's advance, a loss saves it at once), so a game
// closed on this screen keeps the race's coins; the video adds the rest when it pays. Once the coins
// are taken the screen's done button shows.
#include <functional>

#include "engine/core/Behaviour.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/MoneyType.hpp"

class UIPerfectButton;

class UIRaceReward : public engine::Behaviour {
public:
    static constexpr const char* kPlacement = "finish_reward";

    // What the layout builds; the row takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::Text> amountText;
        engine::Ref<engine::ui::Image> coinIcon;
        engine::Ref<engine::GameObject> gemsGroup;
        engine::Ref<engine::ui::Text> gemsText;
        // "x3": the video offer; absent on the failure screen.
        engine::Ref<UIPerfectButton> videoButton;
        engine::Ref<engine::ui::Text> videoCaption;
        engine::Ref<engine::ui::Button> noThanksButton;
        // The screen's done button, shown once the reward is taken.
        engine::Ref<engine::ui::CanvasGroup> doneGroup;
    };
    void Bind(Widgets widgets) { widgets_ = std::move(widgets); }
    const Widgets& widgets() const { return widgets_; }
    // The wallet the reward goes to; the session's when none is given before the race ends.
    void UseWallet(ICurrency* wallet) { currencyInterface_ = wallet; }

    // The race's reward before any multiplier, and whether it has been taken.
    int coins() const { return coins_; }
    int gems() const { return gems_; }
    bool taken() const { return taken_; }
    // Coins and gems paid by this race's reward (for the race report and tests).
    static inline int lastCoinsPaid = 0;
    static inline int lastGemsPaid = 0;

    // Shows the reward of a race: won or lost, the place and the level.
    void Begin(bool won, int place, int level);
    // The two choices: three times as much after a video, or the plain amount.
    void Take(bool video);

    void OnDestroy() override;

private:
    Widgets widgets_;
    ICurrency* currencyInterface_ = nullptr;
    int coins_ = 0;
    int gems_ = 0;
    bool taken_ = false;
    void Pay(int multiplier);
    // Into the wallet; at most once per race (this screen lives for one race).
    void Credit(int addCoins, int addGems);
    static void Save();
    int creditedCoins_ = 0;
    bool credited_ = false;
    void ShowDone();
    engine::Tween wake_;
};
