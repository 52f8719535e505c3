// A purchase the wallet cannot pay, pressed as a player presses it (a tap on the button): the button
// shakes and says "Not enough coins" near it, takes no coins and buys nothing; with the coins, the same
// tap buys and says nothing of the kind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/Upgrade.hpp"
#include "game/core/UserData.hpp"
#include "game/ui/UIKeyboard.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIRefusedPress.hpp"
#include "game/ui/UIShop.hpp"
#include "game/ui/UpgradesUI.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

namespace {

class NotEnoughCoinsTest : public testing_support::StartScreenTest {
protected:
    void Tap(const Component* c) { TapOn(c, 8); }
    static void SetCoins(int coins) {
        UserData* wallet = UserData::instance;
        const int have = wallet->GetMoneys(false, MoneyType::MainCurrency);
        if (have > coins) wallet->RemoveMoneys(have - coins, MoneyType::MainCurrency, 0);
        if (have < coins) wallet->AddMoneys(coins - have, MoneyType::MainCurrency, 0);
    }
    static int Coins() { return UserData::instance->GetMoneys(false, MoneyType::MainCurrency); }
};

struct Purchase {
    const char* name;
    // Opens the screen; the button to tap.
    std::function<ui::Button*()> open;
    // What a purchase changes: read before and after.
    std::function<int()> bought;
    // Coins that are not enough, and enough.
    int shortOf, enough;
    std::function<void()> close;
};

ui::Button* UpgradeButton() {
    UpgradesUI* u = UIManager::GetModule<UpgradesUI>();
    return u->widgets().slots[0]->perfectButton->button.get();
}

UIShop* Shop() {
    return UIManager::GetModule<UIShop>();
}

int ShopOwned() {
    int owned = 0;
    for (UIShopSlot* slot : Shop()->GetCategorySlots(Shop()->currentCategory(), false))
        owned += slot->item && slot->item->unlocked ? 1 : 0;
    return owned + 100 * Shop()->GetActualPage()->currentPriceID;
}

}  // namespace

TEST_F(NotEnoughCoinsTest, AnUnaffordablePurchaseShakesSaysSoAndChangesNothing) {
    const Purchase purchases[] = {
        {"upgrade",
         [] {
             UpgradesUI* u = UIManager::GetModule<UpgradesUI>();
             u->Show();
             // The first slot sells for coins, not for a video, this time.
             u->SetVideoOffers({});
             u->UpdateUpgradesAvailability();
             return UpgradeButton();
         },
         // The screen of the game works on the shared table.
         [] { return Upgrade::All()[0].currentLevel; }, 10, 5000,
         [] { UIManager::GetModule<UpgradesUI>()->Hide(); }},
        {"shop",
         [] {
             Shop()->Show();
             return Shop()->Bound().buyButton->button.get();
         },
         ShopOwned, 10, 5000, [] { Shop()->ExitShop(); }},
    };
    for (const Purchase& p : purchases) {
        SCOPED_TRACE(p.name);
        SetCoins(p.shortOf);
        ui::Button* b = p.open();
        driver.Run(90);
        UIRefusedPress* refusal = b->GetComponent<UIRefusedPress>();
        ASSERT_TRUE(refusal);
        ASSERT_FALSE(refusal->showing());
        const auto* rt = dynamic_cast<const ui::RectTransform*>(b->transform());
        const Vector2 home = rt->anchoredPosition();
        const int before = p.bought();

        Tap(b);
        EXPECT_EQ(refusal->refusedCount, 1);
        EXPECT_TRUE(refusal->showing()) << "no word near the button";
        ASSERT_TRUE(refusal->message);
        EXPECT_EQ(refusal->message->text, "Not enough coins");
        // It shakes sideways, then stands where it stood.
        float furthest = 0;
        for (int i = 0; i < 20; ++i) {
            driver.Run(1);
            furthest = std::max(furthest, std::abs(rt->anchoredPosition().x - home.x));
        }
        EXPECT_GT(furthest, 4) << "the button did not shake";
        driver.Run(120);
        EXPECT_EQ(rt->anchoredPosition(), home);
        EXPECT_FALSE(refusal->showing()) << "the word stays";
        EXPECT_EQ(Coins(), p.shortOf) << "coins were taken";
        EXPECT_EQ(p.bought(), before) << "something was bought";

        // Two taps in a row: one shake at a time, and it still ends at home.
        Tap(b);
        Tap(b);
        driver.Run(120);
        EXPECT_EQ(refusal->refusedCount, 3);
        EXPECT_EQ(rt->anchoredPosition(), home);

        // With the coins, the tap buys and says nothing.
        SetCoins(p.enough);
        if (p.name == std::string("shop"))
            Shop()->UpdateButtons();
        else
            UIManager::GetModule<UpgradesUI>()->UpdateUpgradesAvailability();
        driver.Run(10);
        Tap(b);
        driver.Run(60 * 4);
        EXPECT_EQ(refusal->refusedCount, 3);
        EXPECT_LT(Coins(), p.enough) << "the purchase took no coins";
        EXPECT_NE(p.bought(), before) << "nothing was bought";
        p.close();
        driver.Run(60);
    }
}
