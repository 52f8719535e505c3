#include "game/ui/UIMetaFlow.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/platform/DataReader.hpp"
#include "game/ui/RewardRules.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class UIMetaFlowTest : public testing_support::EngineTest {
protected:
    UIMetaFlow* flow = nullptr;
    std::vector<std::string> opened;
    std::function<void()> pending;
    void SetUp() override {
        EngineTest::SetUp();
        flow = GameObject::Create("Flow")->AddComponent<UIMetaFlow>();
    }
    void TearDown() override { EngineTest::TearDown(); }
    // A step that opens and waits for the test to close it.
    void Add(const std::string& name, bool prize, std::function<bool(int)> due = {}) {
        UIMetaFlow::Step s;
        s.name = name;
        s.rewardScreen = prize;
        // The race's keys fly in over the finish screen: no screen of their own.
        s.screen = name != "keys";
        s.isDue = std::move(due);
        s.open = [this, name](std::function<void()> done) {
            opened.push_back(name);
            pending = std::move(done);
        };
        flow->Register(s);
    }
    void CloseAll() {
        for (int i = 0; i < 20 && pending; ++i) {
            auto done = std::move(pending);
            pending = nullptr;
            done();
        }
    }
};

}  // namespace

TEST_F(UIMetaFlowTest, StepsFollowTheRulesOrderRhythmAndCapsAndWhatDidNotFitComesNext) {
    for (const char* name : {"roulette", "wheel", "gift", "chest_room"})
        Add(name, true);
    Add("rate_us", false, [](int) { return false; });
    Add("keys", false);
    Add("league", false);
    bool finished = false;
    // Level 12: chest, gift (every 4), wheel (every 3) and the league are due; two screens at most, the
    // keys flying in over the finish screen besides.
    flow->RunAfterWin(12, [&] { finished = true; });
    CloseAll();
    EXPECT_TRUE(finished);
    EXPECT_EQ(opened, (std::vector<std::string>{"keys", "chest_room", "gift"}));
    EXPECT_EQ(UIMetaFlow::lastShown, (std::vector<std::string>{"chest_room", "gift"}));
    EXPECT_EQ(UIMetaFlow::Owed(), (std::vector<std::string>{"wheel", "league"}));
    // Level 7: what waited comes first, in the rules' order; the lucky box of this level waits in turn.
    opened.clear();
    flow->RunAfterWin(7, [&] { finished = true; });
    CloseAll();
    EXPECT_EQ(opened, (std::vector<std::string>{"keys", "wheel", "league"}));
    EXPECT_EQ(UIMetaFlow::Owed(), (std::vector<std::string>{"chest_room", "roulette"}));
    // A screen that waited but no longer applies is dropped, not shown.
    opened.clear();
    Add("chest_room", true, [](int) { return false; });
    flow->RunAfterWin(1, [&] { finished = true; });
    CloseAll();
    EXPECT_EQ(opened, (std::vector<std::string>{"keys", "roulette", "league"}));
    EXPECT_TRUE(UIMetaFlow::Owed().empty());
}

TEST_F(UIMetaFlowTest, AStepReportingTwiceMovesOnOnce) {
    Add("keys", false);
    Add("wheel", true);
    int finished = 0;
    flow->RunAfterWin(3, [&] { ++finished; });
    ASSERT_EQ(opened.size(), 1u);
    // A copy, not a move, so the same continuation can be called twice. The first call opens wheel
    // and puts a new one into pending; the second must not close wheel in its place.
    auto first = pending;
    first();
    first();  // a late second report of the same step
    EXPECT_EQ(opened, (std::vector<std::string>{"keys", "wheel"}));
    CloseAll();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(flow->running());
}

TEST(RewardRulesTest, PlacesLossesGemsAndBadValues) {
    RewardRules r = RewardRules::Defaults();
    EXPECT_EQ(r.CoinsFor(true, 1), 100);
    // A place beyond the table takes its last entry, and place 0 below takes the first, so no
    // place reads outside the list.
    EXPECT_EQ(r.CoinsFor(true, 9), r.coinsByPlace.back());
    EXPECT_EQ(r.CoinsFor(true, 0), 100);
    EXPECT_EQ(r.CoinsFor(false, 1), r.lossCoins);
    EXPECT_GT(r.CoinsFor(true, 1), r.CoinsFor(true, 2));
    EXPECT_EQ(r.GemsFor(true, 1, 10), r.gemsForFirst);
    EXPECT_EQ(r.GemsFor(true, 2, 10), 0);
    EXPECT_EQ(r.GemsFor(true, 1, 11), 0);
    DataErrors errors;
    // Each value is bad in its own way: a negative entry, a huge amount, a zero multiplier and a
    // zero period. One bad entry drops the whole coin list for the default, while the zero period
    // becomes 1 and its step is kept.
    auto data = DataReader::FromString(
        R"({"coinsByPlace": [50, -3], "lossCoins": 1e12, "videoMultiplier": 0, "afterWin": [{"step": "wheel", "every": 0}]})",
        "rewards.json");
    ASSERT_TRUE(data);
    RewardRules read = RewardRules::Read(data->WithErrors(errors));
    EXPECT_EQ(read.coinsByPlace, RewardRules::Defaults().coinsByPlace);
    EXPECT_EQ(read.lossCoins, RewardRules::Defaults().lossCoins);
    EXPECT_EQ(read.videoMultiplier, 3);
    ASSERT_EQ(read.afterWin.size(), 1u);
    EXPECT_EQ(read.afterWin[0].every, 1);
    EXPECT_GE(errors.size(), 4u);
    // Every message has to name its source, so that whoever edits the data can find the file.
    for (const std::string& e : errors)
        EXPECT_NE(e.find("rewards.json"), std::string::npos) << e;
}
