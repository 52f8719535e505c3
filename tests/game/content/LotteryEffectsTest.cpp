// The effects of the screens in the real scene. The lottery's: its sparkle and opening puff play as it opens,
// confetti bursts as the machine flies apart, and the sparkle stops, cleared, when it closes.
#include <gtest/gtest.h>

#include "engine/platform/AppLoop.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/RawImage.hpp"
#include "game/core/Upgrade.hpp"
#include "game/core/User.hpp"
#include "game/ui/ProgressScreens.hpp"
#include "game/ui/ToolScreens.hpp"
#include "game/ui/UIChestRoom.hpp"
#include "game/ui/UIGift.hpp"
#include "game/ui/UIKeyboard.hpp"
#include "game/ui/UILottery.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIPopups.hpp"
#include "game/ui/UIShop.hpp"
#include "game/ui/UpgradesUI.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

namespace {

class LotteryEffectsTest : public testing_support::GameScenesTest {
protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        testing_support::LoadGameScene();
        ASSERT_TRUE(driver.RunUntil([] { return UIKeyboard::TopScreenWithButton() != nullptr; }, 600));
    }
    HeadlessDriver driver;
};

}  // namespace

TEST_F(LotteryEffectsTest, SparkleAndPuffOnOpeningConfettiOnTheBurstAndClearedOnClosing) {
    UILottery* lot = UILottery::instance.get();
    ASSERT_TRUE(lot);
    const UILottery::Widgets& ui = lot->widgets();
    ASSERT_TRUE(ui.fx && ui.openFx && ui.boomFX) << "the effects are assigned";
    bool closed = false;
    progress::OpenLottery([&] { closed = true; });
    driver.Run(40);
    ASSERT_FALSE(closed) << "the lottery opened";
    EXPECT_TRUE(ui.fx->isPlaying());
    EXPECT_GT(ui.fx->particleCount(), 0);
    EXPECT_GT(ui.openFx->particleCount(), 10) << "the opening puff";
    EXPECT_EQ(ui.boomFX->particleCount(), 0) << "no confetti before the draw";
    lot->GiveBall(true);
    driver.Run(80);  // the machine shakes for a second, then bursts
    EXPECT_GT(ui.boomFX->particleCount(), 100) << "confetti as the machine flies apart";
    ASSERT_TRUE(driver.RunUntil([&] { return closed; }, 600));
    driver.Run(60);
    EXPECT_FALSE(ui.fx->isPlaying());
    EXPECT_EQ(ui.fx->particleCount(), 0);
}

// The interface's own bursts (drawn over the screens by their stage's picture): confetti on a win, a
// popup text and confetti on an upgrade bought, the gift's burst as it opens, a chest's as it opens.
TEST_F(LotteryEffectsTest, WinsPurchasesGiftsAndChestsBurstOverTheScreens) {
    auto* popups = UIManager::GetModule<HC::Core::UIPopups>();
    ASSERT_TRUE(popups);
    const HC::Core::UIPopups::Widgets& layer = popups->widgets();
    ASSERT_TRUE(layer.confetti && layer.smiles && layer.popupText);
    EXPECT_TRUE(popups->gameObject()->activeInHierarchy());
    auto picture = [] {
        for (ui::RawImage* r : UIManager::instance->GetComponentsInChildren<ui::RawImage>(true))
            if (r->gameObject()->name == "Interface Particles") return r;
        return static_cast<ui::RawImage*>(nullptr);
    };
    ASSERT_TRUE(picture());
    EXPECT_FALSE(picture()->gameObject()->activeSelf()) << "nothing to show, nothing drawn";

    if (HC::Core::User* u = HC::Core::User::instance.get()) {
        u->RunGame();
        driver.Run(30);
        u->Win();
    }
    driver.Run(20);
    EXPECT_GT(layer.confetti->particleCount(), 50) << "confetti on a win";
    EXPECT_TRUE(picture()->gameObject()->activeSelf()) << "and the picture shows it";

    for (const Ref<UIScreen>& m : UIManager::instance->modules)
        if (auto* upgrades = dynamic_cast<UpgradesUI*>(m.get()))
            upgrades->onUpgradePurchase.Invoke(Upgrade::All()[0], 0, false);
    driver.Run(10);
    EXPECT_EQ(layer.popupText->text, "UPGRADED!");
    EXPECT_GT(layer.popupText->color.a, 0.5f);
    // A skin bought in the shop; one won elsewhere (the shop not on screen) has its own prize screen.
    auto* shop = UIManager::GetModule<UIShop>();
    ASSERT_TRUE(shop);
    driver.Run(120);
    shop->BuyInstantRandom(true, 0, "coins");
    driver.Run(5);
    EXPECT_NE(layer.popupText->text, "UNLOCKED!") << "not over another screen";
    shop->Show();
    driver.Run(30);
    shop->BuyInstantRandom(true, 0, "coins");
    driver.Run(5);
    EXPECT_EQ(layer.popupText->text, "UNLOCKED!");
    shop->Hide();
    driver.Run(30);

    auto* gift = UIManager::instance->GetModuleDirect<UIGift>("UIGift");
    ASSERT_TRUE(gift);
    const UIGift::Widgets& box = gift->widgets();
    ASSERT_TRUE(box.openGiftFX && box.itemFX);
    ToolScreens::OpenGift(false, {});
    driver.Run(60);
    EXPECT_GT(box.itemFX->particleCount(), 0) << "the sparkle round the waiting box";
    gift->OpenGift(true);
    ASSERT_TRUE(driver.RunUntil([&] { return box.openGiftFX->particleCount() > 50; }, 300)) << "its burst";
    driver.Run(300);

    UIChestRoom* room = UIChestRoom::Live();
    ASSERT_TRUE(room);
    ToolScreens::OpenChestRoom({});
    ASSERT_TRUE(driver.RunUntil([&] { return room->ready(); }, 300));
    std::vector<UIChest*> closed = room->ClosedChests();
    ASSERT_FALSE(closed.empty());
    ASSERT_TRUE(closed[0]->widgets().openEffect);
    closed[0]->OpenChest();
    ASSERT_TRUE(driver.RunUntil([&] { return closed[0]->widgets().openEffect->particleCount() > 20; }, 180))
        << "a chest's pop";
}
