/*
 * Drives the upgrade screen through purchases paid with coins or with a rewarded video, and checks
 * prices, levels, slot texts and what reaches PlayerPrefs. The screen works on a table and a
 * wallet owned by the fixture, so a test changes those directly and then asks for a refresh to see
 * the slots follow. A purchase goes from PurchaseUpgrade to the wallet or the ad manager, then to
 * the level, the purchase event and the redrawn slot. PlayerPrefs and the ad manager instance are
 * global, so the store is emptied around the tests that use it.
 */
#include "game/ui/UpgradesUI.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/User.hpp"
#include "game/services/ADManager.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using engine::ui::RectTransform;

namespace {

// A wallet the test can fill.
class TestWallet : public ICurrency {
public:
    int coins = 0;
    // Other money types read as 0, so a screen asking for the wrong currency would find nothing
    // affordable.
    int GetMoneys(bool, MoneyType type) override { return type == MoneyType::MainCurrency ? coins : 0; }
    void AddMoneys(int value, MoneyType, float) override { coins += value; }
    // The amount arrives as an int, which is where a fractional price has lost its fraction.
    void RemoveMoneys(int value, MoneyType, float) override { coins -= value; }
};

// Refuses or grants every video, as the test says.
class ScriptedAds : public ADManager {
public:
    bool fill = true;
    std::string lastPlacement;
    // Answers before returning, so a test can check the outcome of a video purchase right after
    // the call, with no frames in between.
    void RunRewardedAd(RewardCallback callback, const std::string& placement) override {
        lastPlacement = placement;
        callback(fill);
    }
};

// One grade per price, each with the value 1, so the number of prices is the top level. The name
// also forms the saved key, "Table grade" by default, and two upgrades with the same name share
// it.
Upgrade Table(std::vector<float> prices, std::string name = "Table") {
    Upgrade u;
    u.name = std::move(name);
    for (float p : prices)
        u.grades.push_back({1, p});
    return u;
}

// Has no grades: the price is gradePrice times the next level and the value is baseValue times the
// current one, up to maxLevel.
Upgrade Auto(float gradePrice, int maxLevel) {
    Upgrade u;
    u.name = "Auto";
    u.autoPrice = true;
    u.gradePrice = gradePrice;
    u.maxLevel = maxLevel;
    u.baseValue = 2;
    return u;
}

class UpgradesUITest : public testing_support::EngineTest {
protected:
    TestWallet wallet;
    // A member because the screen keeps a pointer to it. Tests may change its entries in place,
    // but it has to outlive the screen's use of it.
    std::vector<Upgrade> table;
    UpgradesUI* ui = nullptr;
    ScriptedAds* ads = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        // Levels saved by an earlier test would otherwise be picked up as starting levels.
        PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        EngineTest::TearDown();
    }
    // The screen with three slots, each with a button, a price text and a level text; the video offers
    // replaced by `offers` once the screen has drawn its own.
    void Build(std::vector<Upgrade> upgrades, std::vector<int> offers) {
        table = std::move(upgrades);
        GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
        canvas->AddComponent<ui::Canvas>();
        GameObject* go = GameObject::Create<RectTransform>("Upgrades", canvas->transform());
        // Inactive until table, wallet and widgets are in place, because activation already draws
        // the slots from them.
        go->SetActive(false);
        ui = go->AddComponent<UpgradesUI>();
        ui->UseTable(&table);
        ui->UseWallet(&wallet);
        UpgradesUI::Widgets widgets;
        for (int i = 0; i < UpgradesUI::kSlots; ++i) {
            GameObject* slotGo = GameObject::Create<RectTransform>("Slot", go->transform());
            auto* slot = slotGo->AddComponent<UIUpgradeSlot>();
            GameObject* buttonGo = GameObject::Create<RectTransform>("Buy", slotGo->transform());
            buttonGo->AddComponent<ui::Image>();
            buttonGo->AddComponent<ui::Button>();
            auto* pb = buttonGo->AddComponent<UIPerfectButton>();
            pb->playOnAwake = false;
            slot->perfectButton = pb;
            slot->normalGroup = GameObject::Create<RectTransform>("Coins", buttonGo->transform())
                                    ->transformAs<RectTransform>();
            slot->adGroup = GameObject::Create<RectTransform>("Video", buttonGo->transform())
                                ->transformAs<RectTransform>();
            slot->upgradeValue =
                GameObject::Create<RectTransform>("Price", slotGo->transform())->AddComponent<ui::Text>();
            slot->levelText =
                GameObject::Create<RectTransform>("Level", slotGo->transform())->AddComponent<ui::Text>();
            widgets.slots[i] = slot;
        }
        ui->Bind(std::move(widgets));
        go->SetActive(true);
        ui->SetVideoOffers(offers);
        // Redraws with the test's offers; setting them alone is not relied on to update the slots.
        ui->UpdateUpgradesAvailability();
    }
    UIUpgradeSlot* Slot(int i) { return ui->widgets().slots[i].get(); }
    // The fixture adds the Button but does not assign this field, so the perfect button has to
    // find it on its own object.
    ui::Button* ButtonOf(int i) { return Slot(i)->perfectButton->button.get(); }
    // Called before Build, so the scripted manager is already the global one when the screen comes
    // up.
    void UseAds(bool fill) {
        auto* go = GameObject::Create("Ads");
        ads = go->AddComponent<ScriptedAds>();
        ads->fill = fill;
        ADManager::instance = ads;
    }
};

}  // namespace

// At level n the next price is that of grade n: 100 at level 0, 250 at level 1, and none at level
// 2, where the upgrade is maxed. The automatic one at level 2 costs 40 * 3 = 120 and is worth 2 *
// 2 = 4.
TEST(UpgradeTest, PricesAndTopLevels) {
    Upgrade t = Table({100, 250});
    EXPECT_EQ(t.TopLevel(), 2);
    EXPECT_FLOAT_EQ(t.NextPrice(), 100);
    t.currentLevel = 1;
    EXPECT_FLOAT_EQ(t.NextPrice(), 250);
    t.currentLevel = 2;
    EXPECT_TRUE(t.IsMax());

    Upgrade a = Auto(40, 5);
    a.currentLevel = 2;
    EXPECT_FLOAT_EQ(a.NextPrice(), 120);
    EXPECT_FLOAT_EQ(a.GetAutoUpgradeValue(), 4);
    a.currentLevel = 5;
    EXPECT_TRUE(a.IsMax());
    EXPECT_EQ(UpgradesUI::PriceText(150), "150");
    EXPECT_EQ(UpgradesUI::PriceText(12.5f), "12.5");
}

TEST(UpgradeTest, ShippedTableHasThreeUpgradesAndEffectsGrowWithTheLevel) {
    // Drops the table kept in memory and the saved levels, so All() starts from level 0 whichever
    // test ran before.
    Upgrade::ResetForTests();
    PlayerPrefs::DeleteAll();
    std::vector<Upgrade>& all = Upgrade::All();
    ASSERT_GE(all.size(), 3u);
    EXPECT_TRUE(all[UpgradeEffects::kOfflineEarnings].autoPrice);
    UpgradeEffects none = UpgradeEffects::FromStore();
    EXPECT_FLOAT_EQ(none.startSpeedBonus, 0);
    EXPECT_FLOAT_EQ(none.rampBoostSeconds, 0);
    // Written straight to the store, since the effects are computed from the saved grades and not
    // from the table's current levels.
    PlayerPrefs::SetInt(all[0].SavedKey(), 2);
    PlayerPrefs::SetInt(all[1].SavedKey(), 99999999);  // hand-edited: read as the top grade
    UpgradeEffects some = UpgradeEffects::FromStore();
    EXPECT_GT(some.startSpeedBonus, 0);
    EXPECT_LT(some.startSpeedBonus, 0.25f);  // modest: the bots must stay in the race
    EXPECT_FLOAT_EQ(some.rampBoostSeconds, all[1].grades.back().value);
    PlayerPrefs::DeleteAll();
}

// The label shows the level plus one, so an untouched upgrade reads "1" and one at level 2 reads
// "3".
TEST_F(UpgradesUITest, NewPlayerSeesLevelOneEverywhere) {
    Build({Table({100, 250}), Table({100}), Auto(40, 5)}, {});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Slot(i)->levelText->text, "1");
}

TEST_F(UpgradesUITest, TableModeDisabledUntilAffordableThenMax) {
    Build({Table({100, 250}), Table({100}), Auto(40, 5)}, {});
    table[0].currentLevel = 1;
    wallet.coins = 240;
    ui->UpdateUpgradesAvailability();
    EXPECT_EQ(Slot(0)->upgradeValue->text, "250");
    EXPECT_FALSE(ButtonOf(0)->interactable);
    // Calls the purchase directly, past the disabled button, so the price check has to be made in
    // the purchase itself too.
    ui->PurchaseUpgrade(0);  // too few coins: nothing changes
    EXPECT_EQ(table[0].currentLevel, 1);
    EXPECT_EQ(wallet.coins, 240);

    wallet.coins = 250;
    ui->UpdateUpgradesAvailability();
    EXPECT_TRUE(ButtonOf(0)->interactable);
    int events = 0;
    ui->onUpgradePurchase.Add([&](Upgrade&, int index, bool video) {
        EXPECT_EQ(index, 0);
        EXPECT_FALSE(video);
        ++events;
    });
    ui->PurchaseUpgrade(0);
    EXPECT_EQ(wallet.coins, 0);
    EXPECT_EQ(table[0].currentLevel, 2);
    EXPECT_EQ(Slot(0)->upgradeValue->text, "MAX");
    EXPECT_EQ(Slot(0)->levelText->text, "3");
    EXPECT_EQ(events, 1);
}

// 500 - 120 leaves 380 and raises the level to 3. The new grade price of 3.125 makes the next cost
// 3.125 * 4 = 12.5, of which 12 is taken: 380 - 12 = 368.
TEST_F(UpgradesUITest, AutomaticPriceIsTruncatedWhenTaken) {
    Build({Table({100}), Table({100}), Auto(40, 5)}, {});
    table[2].currentLevel = 2;
    wallet.coins = 500;
    ui->UpdateUpgradesAvailability();
    EXPECT_EQ(Slot(2)->upgradeValue->text, "120");
    ui->PurchaseUpgrade(2);
    EXPECT_EQ(wallet.coins, 380);
    table[2].gradePrice = 12.5f / 4;  // level 3: price 12.5
    ui->PurchaseUpgrade(2);
    EXPECT_EQ(wallet.coins, 368);
}

// The wallet is empty, so the level gained can come only from the video. Both entries for slot 1
// must go with one purchase, or the slot would still offer a video after it is maxed.
TEST_F(UpgradesUITest, SameVideoOfferTwiceShowsOneVideoSlotAndOnePurchaseClearsIt) {
    UseAds(true);
    Build({Table({100, 200}), Table({100}), Auto(40, 5)}, {1, 1});
    EXPECT_TRUE(Slot(1)->adGroup->gameObject()->activeSelf());
    EXPECT_FALSE(Slot(1)->normalGroup->gameObject()->activeSelf());
    EXPECT_FALSE(Slot(0)->adGroup->gameObject()->activeSelf());
    EXPECT_FALSE(ui->isUpgradeAvailable(1));
    bool byVideo = false;
    ui->onUpgradePurchase.Add([&](Upgrade&, int, bool video) { byVideo = video; });
    ui->PurchaseUpgrade(1);
    EXPECT_EQ(ads->lastPlacement, "Upgrades");
    EXPECT_TRUE(byVideo);
    EXPECT_EQ(table[1].currentLevel, 1);
    EXPECT_TRUE(ui->randomVideoUpgrades().empty());
    EXPECT_EQ(Slot(1)->upgradeValue->text, "MAX");
}

// With no coins, the button can be enabled only because the video offer survives the refusal.
TEST_F(UpgradesUITest, FailedVideoLeavesTheLevelAndRefreshes) {
    UseAds(false);
    Build({Table({100}), Table({100}), Auto(40, 5)}, {0});
    ui->PurchaseUpgrade(0);
    EXPECT_EQ(table[0].currentLevel, 0);
    EXPECT_TRUE(ButtonOf(0)->interactable);  // refreshed: the offer is still there
    EXPECT_EQ(ui->randomVideoUpgrades(), std::vector<int>{0});
}

// With 150 coins just index 1, at 1000, is out of reach, so the random pick has one possible
// result and the test is repeatable. The second call finds that index already offered and adds no
// duplicate.
TEST_F(UpgradesUITest, RandomVideoOfferOnlyForUnavailableUpgradesAndCount) {
    Build({Table({100}), Table({1000}), Auto(40, 5)}, {});
    wallet.coins = 150;
    EXPECT_EQ(ui->GetAvailableUpgradesCount(), 2);  // 100 and 40 are affordable
    ui->AddRandomVideoUpgrade();
    EXPECT_EQ(ui->randomVideoUpgrades(), std::vector<int>{1});
    ui->AddRandomVideoUpgrade();  // nothing else is unavailable
    EXPECT_EQ(ui->randomVideoUpgrades().size(), 1u);
}

TEST_F(UpgradesUITest, LevelsReachTheStoreAndTheNextRace) {
    auto* session = GameObject::Create("Session");
    // Created before the screen, so the save event exists by the time the screen is activated.
    auto* user = session->AddComponent<HC::Core::User>();
    // The second upgrade gets its own name, since its level 0 would otherwise be saved under the
    // same key as the first one's level.
    Build({Table({100, 200}), Table({100}, "Other"), Auto(40, 5)}, {});
    wallet.coins = 100;
    ui->PurchaseUpgrade(0);
    // The race that starts next reads it, before any save.
    EXPECT_EQ(PlayerPrefs::GetInt("Table grade"), 1);
    // Overwrites the stored value so that the 1 found after the save event must have been written
    // again from the level in memory.
    PlayerPrefs::SetInt("Table grade", 0);
    user->onApplicationSaved.Invoke();
    EXPECT_EQ(PlayerPrefs::GetInt("Table grade"), 1);
    // A new screen reads it back.
    std::vector<Upgrade> fresh = {Table({100, 200}), Table({100}), Auto(40, 5)};
    fresh[0].LoadLevel();
    EXPECT_EQ(fresh[0].currentLevel, 1);
}
