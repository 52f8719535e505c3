/*
 * Follows a wallet of two currencies through loading, adding, removing and saving. Tests start
 * from an empty store, with recording haptics and a fake counter in place of the real outputs, so
 * what the wallet sends out is read back from lists of calls. A wallet is made by adding its
 * component and running one frame, after which the stored values are in its fields. The last test
 * adds a session, whose saved event makes the wallet write itself to the store.
 */
#include "game/core/UserData.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/User.hpp"
#include "support/EngineFixture.hpp"
#include "support/RecordingHaptics.hpp"

using namespace engine;

namespace {

struct CounterCall {
    bool counter;
    MoneyType type;
    float time;
    int value;
};

class FakeCounter : public IMoneyCounter {
public:
    std::vector<CounterCall> calls;
    void UpdateMoneyText(bool counter, MoneyType moneyType, float counterTime, int value) override {
        calls.push_back({counter, moneyType, counterTime, value});
    }
};

class WalletTest : public testing_support::EmptyStoreTest {
protected:
    FakeCounter counter;
    std::shared_ptr<testing_support::RecordingHaptics> haptics;

    void SetUp() override {
        EmptyStoreTest::SetUp();
        haptics = testing_support::RecordingHaptics::Install();
        // The wallet finds its display through this static hook, so its updates land in the
        // fixture's counter.
        UserData::findMoneyCounter = [this]() -> IMoneyCounter* { return &counter; };
    }
    void TearDown() override {
        Haptics::ResetForTests();
        EmptyStoreTest::TearDown();
    }
    UserData* MakeWallet() {
        auto* w = GameObject::Create("Wallet")->AddComponent<UserData>();
        Frames(1);
        return w;
    }
};

}  // namespace

TEST_F(WalletTest, FreshInstallAndStoredValues) {
    UserData* w = MakeWallet();
    EXPECT_EQ(UserData::instance, w);
    EXPECT_EQ(w->GetMoneys(false, MoneyType::MainCurrency), 0);
    EXPECT_EQ(w->GetMoneys(false, MoneyType::SecondoryCurrency), 0);
    EXPECT_EQ(w->nickname, "Player");

    PlayerPrefs::SetInt("moneys", 1200);
    PlayerPrefs::SetInt("seconodryMoneys", 7);
    PlayerPrefs::SetString("nickname", "Ada");
    // Destroys the first wallet, so the next one has to take its values from the store.
    SceneManager::UnloadAll();
    w = MakeWallet();
    EXPECT_EQ(w->moneys, 1200);
    EXPECT_EQ(w->secondoryMoneys, 7);
    EXPECT_EQ(w->nickname, "Ada");
    // With true, the amount gained since loading is returned, so a loaded 1200 still gives 0.
    EXPECT_EQ(w->GetMoneys(true, MoneyType::MainCurrency), 0);
    // A value outside the enumeration gives 0 and not either purse.
    EXPECT_EQ(w->GetMoneys(false, static_cast<MoneyType>(5)), 0);
}

TEST_F(WalletTest, AddCountsUpAndIsSaved) {
    UserData* w = MakeWallet();
    w->AddMoneys(200, MoneyType::MainCurrency, 1);
    EXPECT_EQ(w->moneys, 200);
    EXPECT_EQ(w->GetMoneys(true, MoneyType::MainCurrency), 200);
    EXPECT_EQ(w->secondoryMoneys, 0);
    ASSERT_EQ(counter.calls.size(), 1u);
    EXPECT_TRUE(counter.calls[0].counter);
    EXPECT_EQ(counter.calls[0].type, MoneyType::MainCurrency);
    EXPECT_FLOAT_EQ(counter.calls[0].time, 1);
    // The wallet passes -1 here and not the amount added or the new balance.
    EXPECT_EQ(counter.calls[0].value, -1);
    ASSERT_EQ(haptics->taps.size(), 1u);
    EXPECT_EQ(haptics->taps[0], Haptics::Tap::Light);
    w->SaveData();
    EXPECT_EQ(PlayerPrefs::GetInt("moneys", -1), 200);
    EXPECT_EQ(PlayerPrefs::GetString("nickname"), "Player");
}

TEST_F(WalletTest, RemoveWithoutAnimationLeavesTheDisplayAndMayGoNegative) {
    UserData* w = MakeWallet();
    w->secondoryMoneys = 20;
    w->moneys = 10;
    // 20 - 50 leaves -30 in the purse and 0 - 50 leaves -50 in the stage count. A time of 0 skips
    // the display, but the tap is still given.
    w->RemoveMoneys(50, MoneyType::SecondoryCurrency, 0);
    EXPECT_EQ(w->secondoryMoneys, -30);
    EXPECT_EQ(w->currentStageSecondoryMoneys, -50);
    EXPECT_EQ(w->moneys, 10);
    EXPECT_TRUE(counter.calls.empty());
    EXPECT_EQ(haptics->taps.size(), 1u);
    w->SaveData();
    // The negative balance is written as it is; the floor of zero is applied on loading.
    EXPECT_EQ(PlayerPrefs::GetInt("seconodryMoneys"), -30);
}

TEST_F(WalletTest, LoadsBeforeTheSessionStartsAndSavesWithIt) {
    PlayerPrefs::SetInt("moneys", 77);
    GameObject* go = GameObject::Create("Session");
    auto* user = go->AddComponent<HC::Core::User>();
    // The start values separate the failures: -1 means the event never came, -2 that it came
    // before there was a wallet.
    int shownAtInit = -1;
    user->onGameInit.Add([&] { shownAtInit = UserData::instance ? UserData::instance->moneys : -2; });
    UserData* w = MakeWallet();  // created after the session, still loaded before its start sequence
    EXPECT_EQ(shownAtInit, 77);
    w->AddMoneys(35, MoneyType::MainCurrency, 0);
    w->nickname = "Bo";
    // The wallet is not told to save directly; the session's event alone must store 77 + 35 = 112
    // and the new name.
    user->onApplicationSaved.Invoke();
    EXPECT_EQ(PlayerPrefs::GetInt("moneys"), 112);
    EXPECT_EQ(PlayerPrefs::GetString("nickname"), "Bo");
}
