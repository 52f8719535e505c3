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

    // Points into the shared table (Upgrade::All()) unless a test sets its own.
    std::vector<Upgrade>* upgrades = nullptr;
    ICurrency* currencyInterface = nullptr;
    std::array<engine::Ref<UIUpgradeSlot>, kSlots> slots;
    std::vector<int> randomVideoUpgrades;
    // The upgrade, its index, and true for a purchase by video.
    engine::Event<Upgrade&, int, bool> onUpgradePurchase;
    float runButtonDelay = 0;
    std::array<engine::Tween, kSlots> runButtonDelayTween;
    int WatchADUpgradeIndex = -1;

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
    Upgrade& At(int i) { return (*upgrades)[i]; }
    bool IsVideoOffer(int i) const;
    int Coins();
    bool enabledOnce_ = false;
};
