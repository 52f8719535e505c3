// The lottery: balls carry boats the player does not own, a draw unlocks and selects one (coins once
// every boat is owned), and the game runs at normal speed again when the lottery has closed.
#include <gtest/gtest.h>

#include <set>

#include "ShopFixture.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Renderer.hpp"
#include "game/core/TimeManager.hpp"
#include "game/ui/UILottery.hpp"

using namespace engine;
using namespace shop_test;

namespace {

// Sets up a shop and a lottery overlay with six balls on top of it. The tests fill the balls, open
// the overlay, report how the video ended through GiveBall, and then let time pass for the draw to
// play out.
class LotteryTest : public ShopTest {
protected:
    UILottery* lot = nullptr;
    void SetUp() override {
        ShopTest::SetUp();
        MakeShop(1, 0);
        GameObject* go = GameObject::Create<RectTransform>("Lottery Overlay", canvasGo->transform());
        lot = go->AddComponent<UILottery>();
        UILottery::Widgets ui;
        ui.group = go->AddComponent<engine::ui::CanvasGroup>();
        ui.lottery = GameObject::Create("Machine Root");
        ui.sphere = GameObject::Create("Drum", ui.lottery->transform())->transform();
        lot->Bind(std::move(ui), {});
        // The factory makes bare balls with an empty mesh filter and renderer, so no model has to
        // be loaded; LoadBalls is told to make six.
        lot->LoadBalls(6, [](Transform* parent) {
            GameObject* b = GameObject::Create("Ball", parent);
            b->AddComponent<MeshFilter>();
            b->AddComponent<MeshRenderer>();
            return b;
        });
    }
    void TearDown() override { ShopTest::TearDown(); }
    // A ball's name is the prize it carries. Hidden balls are left out, so the size of the result
    // is the number of prizes on offer.
    std::vector<std::string> BallNames() const {
        std::vector<std::string> out;
        for (const auto& b : lot->balls())
            if (b && b->activeSelf()) out.push_back(b->name);
        return out;
    }
    // Steps of 0.02 s, fifty to the second: 0.5 becomes 25 frames. The cast drops any fraction, so
    // 0.25 would run 12 frames, not 12.5.
    void Seconds(double s) { Frames(static_cast<int>(s * 50), 0.02); }
};

TEST_F(LotteryTest, BallsSitAtTheDrumAndItsFiveNeighbours) {
    ASSERT_EQ(lot->balls().size(), 6u);
    EXPECT_EQ(lot->balls()[0]->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(lot->balls()[1]->transform()->localPosition(), Vector3(42, 0, 0));
    EXPECT_EQ(lot->balls()[2]->transform()->localPosition(), Vector3(-42, 0, 0));
    EXPECT_FLOAT_EQ(lot->balls()[0]->transform()->localScale().x, 70);
}

TEST_F(LotteryTest, BallsOnlyCarryBoatsNotOwnedYet) {
    // Raft is owned from the start; four boats of the category are locked.
    for (int round = 0; round < 20; ++round) {
        // Refilled twenty times, so a repeated or owned boat that turns up in just some fills is
        // more likely to be caught. With five boats and one owned, four balls stay visible and two
        // are hidden.
        lot->FillBalls(6, {});
        const auto names = BallNames();
        const std::set<std::string> distinct(names.begin(), names.end());
        EXPECT_EQ(names.size(), distinct.size());
        for (const auto& n : names) {
            // The name has to match a shop slot before asking whether it is owned means anything.
            ASSERT_TRUE(Slot(n)) << n;
            EXPECT_FALSE(Owned(n)) << n;
        }
        // Fewer locked boats than balls: the rest are hidden.
        EXPECT_EQ(names.size(), shop->GetCategorySlots(0, false).size() - 1);
    }
}

TEST_F(LotteryTest, ADrawUnlocksAndSelectsItsBoatAndTheGameRunsAtNormalSpeedAfter) {
    lot->FillBalls(6, {});
    // These three asserts check what the draw relies on, a reachable shop and a boat left to win,
    // so a broken set-up stops here and not as a puzzling missing prize.
    ASSERT_TRUE(UIManager::instance);
    ASSERT_TRUE(UIManager::GetModule<UIShop>());
    ASSERT_TRUE(shop->State().GetRandomSlot(0, {}));
    lot->Open();
    ASSERT_TRUE(lot->isOpen());
    Seconds(0.5);  // the balls show once the veil has come down
    lot->GiveBall(true);
    ASSERT_TRUE(lot->rolledBall());
    // By now the ball has gone from rolled to opened, and the prize is already unlocked and
    // selected while the overlay is still up.
    Seconds(1.5);
    ASSERT_TRUE(lot->treasureBall());
    ASSERT_FALSE(lot->lastPrize().empty());
    EXPECT_TRUE(Owned(lot->lastPrize()));
    EXPECT_EQ(shop->State().SelectedItem(0)->name, lot->lastPrize());
    EXPECT_LT(Time::timeScale(), 0.9f);  // the burst's slow motion
    int closed = 0;
    // Subscribed before the closing stretch; a count of exactly 1 after it also rules out a second
    // close report.
    lot->onLotteryClose.Add(lot, [&] { ++closed; });
    Seconds(5);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(lot->isOpen());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(LotteryTest, AFailedVideoClosesWithNothingGiven) {
    lot->FillBalls(6, {});
    lot->Open();
    lot->GiveBall(false);
    // No frames run after GiveBall(false), so the overlay has to close within the call itself.
    EXPECT_FALSE(lot->isOpen());
    EXPECT_TRUE(lot->lastPrize().empty());
    EXPECT_TRUE(SkinEvents().empty());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(LotteryTest, WithEveryBoatOwnedTheBallsPayCoins) {
    // Unlocks the items directly, without a draw, which leaves no boat for the balls to carry.
    for (UIShopSlot* slot : shop->GetCategorySlots(0, false))
        slot->item->unlocked = true;
    lot->FillBalls(6, {});
    const auto names = BallNames();
    // Coin balls may repeat, unlike boats, so all six stay visible under the same name.
    ASSERT_EQ(names.size(), 6u);
    for (const auto& n : names)
        EXPECT_EQ(n, UILottery::kCoinBallName);
    lot->Open();
    Seconds(0.5);
    lot->GiveBall(true);
    Seconds(6);
    EXPECT_EQ(lot->lastPrize(), UILottery::kCoinBallName);
    // An exact match means the prize was paid once, on top of an empty balance.
    EXPECT_EQ(Coins(), UILottery::kCoinPrize);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

}  // namespace
