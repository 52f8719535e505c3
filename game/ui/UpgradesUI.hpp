#pragma once
// The upgrades screen: three slots, each raising one upgrade with coins at its price, or for a rewarded
// video when the slot is on offer. Levels are written back on every session save.
#include <array>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/MoneyType.hpp"
#include "game/core/Upgrade.hpp"
#include "game/ui/UIScreen.hpp"

class UIPerfectButton;

class UIUpgradeSlot : public engine::Behaviour {
public:
    engine::Ref<engine::ui::RectTransform> notifications;
    engine::Ref<UIPerfectButton> perfectButton;
    engine::Ref<engine::ui::RectTransform> normalGroup;
    engine::Ref<engine::ui::RectTransform> adGroup;
    engine::Ref<engine::ui::Text> upgradeValue;
    engine::Ref<engine::ui::Text> levelText;
};

class UpgradesUI : public UIScreen {
public:
    static constexpr int kSlots = 3;
    static constexpr const char* kPlacement = "Upgrades";

    // What the layout builds; the screen takes it once, with Bind.
    struct Widgets {
        std::array<engine::Ref<UIUpgradeSlot>, kSlots> slots;
    };
    void Bind(Widgets widgets) { widgets_ = std::move(widgets); }
    const Widgets& widgets() const { return widgets_; }
    // The table and the wallet the screen works on; the shared table (Upgrade::All()) and the session's
    // wallet when none is given before the screen wakes.
    void UseTable(std::vector<Upgrade>* table) { upgrades_ = table; }
    void UseWallet(ICurrency* wallet) { currencyInterface_ = wallet; }

    // The upgrades on offer for a video, by index; the screen draws two when it first shows.
    const std::vector<int>& randomVideoUpgrades() const { return randomVideoUpgrades_; }
    void SetVideoOffers(std::vector<int> offers) { randomVideoUpgrades_ = std::move(offers); }

    // The upgrade, its index, and true for a purchase by video.
    engine::Event<Upgrade&, int, bool> onUpgradePurchase;

    virtual void PurchaseUpgrade(int i);
    virtual void GetUpgradeAD(int upgradeIndex);
    virtual void GetUpgradeADCallback(bool success);
    void UpdateUpgradesAvailability();
    void UpdateUpgradeAvailability(int i);
    bool isUpgradeAvailable(int upgradeIndex);
    // Slot i asks coins now and more than the wallet holds (not on offer for a video, not at the top).
    bool IsShortOfCoins(int upgradeIndex);
    int GetAvailableUpgradesCount();
    void AddRandomVideoUpgrade();

    // Price as a shop shows a float: 150, 12.5.
    static std::string PriceText(float price);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Widgets widgets_;
    std::vector<Upgrade>* upgrades_ = nullptr;
    ICurrency* currencyInterface_ = nullptr;
    std::vector<int> randomVideoUpgrades_;
    float runButtonDelay_ = 0;
    std::array<engine::Tween, kSlots> runButtonDelayTween_;
    int WatchADUpgradeIndex_ = -1;
    Upgrade& At(int i) { return (*upgrades_)[i]; }
    bool IsVideoOffer(int i) const;
    int Coins();
    bool enabledOnce_ = false;
};
