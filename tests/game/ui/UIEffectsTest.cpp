/*
 * Runs the coin, counter and pick effects frame by frame and checks what is on screen part-way and
 * at the end. The fixture hangs one UIEffects and an inactive coin under the test canvas, and each
 * test then starts an effect and steps time with Frames. The money test goes further: it joins a
 * wallet, a UIMoneys display and the UIManager registry, so a change in the wallet has to travel
 * to the text.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/UserData.hpp"
#include "game/ui/UIEffects.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMoneys.hpp"
#include "support/GameFixture.hpp"

using namespace engine;
using engine::ui::RectTransform;

namespace {

class EffectsTest : public testing_support::GameTest {
protected:
    UIEffects* effects = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        GameObject* fx = GameObject::Create<RectTransform>("Effects", canvasGo->transform());
        effects = fx->AddComponent<UIEffects>();
        GameObject* coin = GameObject::Create<RectTransform>("Coin", fx->transform());
        coin->AddComponent<ui::Image>();
        // The coin stays inactive because it only serves as the model for the flying sprites and
        // should not be seen itself.
        coin->SetActive(false);
        effects->UICoin = coin;
    }
    ui::Text* MakeText(const std::string& name) {
        GameObject* go = GameObject::Create<RectTransform>(name, canvasGo->transform());
        return go->AddComponent<ui::Text>();
    }
};

}  // namespace

TEST(UIEffectsCounts, CoinBurstsAreCapped) {
    // The pairs sit on both sides of each step: up to 10 coins get a sprite each, 39 still gives
    // 10, 40 gives 15, 499 stays at 15 and 500 reaches the ceiling of 25.
    const std::pair<int, int> cases[] = {{0, 0},   {1, 1},    {9, 9},    {10, 10},  {39, 10},
                                         {40, 15}, {499, 15}, {500, 25}, {9000, 25}};
    for (auto [coins, sprites] : cases)
        EXPECT_EQ(UIEffects::SpritesForCoins(coins), sprites) << coins;
}

TEST_F(EffectsTest, TextCounterEndsExactlyOnTheTarget) {
    ui::Text* t = MakeText("Percent");
    effects->TextCounter(t, 0, 10, 0.5f, "%");
    Frames(10);
    // Checked before the half second is over, so a counter that jumped straight to its end would
    // fail here.
    EXPECT_NE(t->text, "10%");
    Frames(25);
    EXPECT_EQ(t->text, "10%");
    ui::Text* now = MakeText("Now");
    effects->TextCounter(now, 3, 7, 0, "");
    EXPECT_EQ(now->text, "7");  // a zero duration shows the end in the first frame
}

TEST_F(EffectsTest, FlyCoinsLaunchesTheCappedNumberOfSprites) {
    GameObject* from = GameObject::Create<RectTransform>("From", canvasGo->transform());
    GameObject* to = GameObject::Create<RectTransform>("To", canvasGo->transform());
    auto* a = from->transformAs<RectTransform>();
    auto* b = to->transformAs<RectTransform>();
    effects->FlyCoins(a, b, 0, 1, nullptr, 0.1f);
    Frames(2);
    EXPECT_EQ(effects->FlyingCount(), 0);
    effects->FlyCoins(a, b, 39, 1, nullptr, 0.1f);
    Frames(60);  // 10 sprites, 0.01 s apart: all launched, none landed (they fly 1.1 s)
    EXPECT_EQ(effects->FlyingCount(), 10);
    Frames(60);
    EXPECT_EQ(effects->FlyingCount(), 0);
}

TEST_F(EffectsTest, MoneyTextCountsToTheWalletOnce) {
    auto* wallet = GameObject::Create("Wallet")->AddComponent<UserData>();
    GameObject* moneysGo = GameObject::Create<RectTransform>("Moneys", canvasGo->transform());
    auto* moneys = moneysGo->AddComponent<UIMoneys>();
    // The display must be in the registry before AddMoneys is called below, as the wallet holds no
    // pointer to it.
    UIManager::instance->modules.emplace_back(moneys);
    moneys->currencyInterface = wallet;
    UIMoneys::UIMoneyType coins;
    coins.type = MoneyType::MainCurrency;
    coins.text = MakeText("Coins");
    // 100 is the amount already on display, so the count runs from 100 to the wallet's 150 and not
    // from zero.
    coins.tempMoneys = 100;
    moneys->moneyTypes.push_back(coins);
    Frames(1);
    wallet->moneys = 150;
    moneys->UpdateMoneyText(true, MoneyType::MainCurrency, 1, -1);
    Frames(30);
    const std::string midway = moneys->moneyTypes[0].text->text;
    EXPECT_GT(std::stoi(midway), 100);
    EXPECT_LT(std::stoi(midway), 150);
    Frames(35);
    EXPECT_EQ(moneys->moneyTypes[0].text->text, "150");
    // A marker text shows whether anything was written: writing 150 again would look the same as
    // writing nothing.
    moneys->moneyTypes[0].text->text = "unchanged";
    moneys->UpdateMoneyText(true, MoneyType::MainCurrency, 1, -1);  // already shows 150: nothing
    Frames(5);
    EXPECT_EQ(moneys->moneyTypes[0].text->text, "unchanged");
    // The wallet asks the display through the registry.
    wallet->AddMoneys(50, MoneyType::MainCurrency, 0.5f);
    Frames(40);
    EXPECT_EQ(moneys->moneyTypes[0].text->text, "200");
    moneys->UpdateMoneyText(false, MoneyType::SecondoryCurrency, 1, 9);  // no gem entry: nothing
}

namespace {
struct Slot : IPickHighlight {
    int id;
    std::vector<int>* log;
    Slot(int i, std::vector<int>* l) : id(i), log(l) {}
    void HighlightSlot() override { log->push_back(id); }
};
}  // namespace

// Three slots share one log of their numbers. The log must hold whole passes, so its size is a
// multiple of 3, and more than one of them, so at least 6 entries, with 3 as the last.
TEST_F(EffectsTest, RandomPickMakesPassesAndEndsOnTheLastItem) {
    std::vector<int> log;
    Slot a(1, &log), b(2, &log), c(3, &log);
    bool done = false;
    effects->PlayRandomItemsPickAnimation(
        {&a, &b, &c}, [&] { done = true; }, 0.3f, 1.0f, 2.0f, Ease::InQuad);
    // The limit of 600 frames turns an animation that never reports its end into a failed
    // assertion instead of a hang.
    for (int i = 0; i < 600 && !done; ++i)
        Frames(1);
    ASSERT_TRUE(done);
    EXPECT_GT(log.size(), 3u);
    EXPECT_EQ(log.back(), 3);
    EXPECT_EQ(log.size() % 3, 0u);
}
