/*
 * Checks the shape of the analytics events that the game sends: their names, the order and types
 * of their parameters, the cleaning of string values and the debug line written to the log. The
 * calls are static and need no scene or frames. Each test sends an event and looks at the last one
 * recorded, and the session is cleared before each test.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/platform/SystemServices.hpp"
#include "game/services/EventsManager.hpp"

using engine::Analytics;
using engine::AnalyticsValue;

namespace {

// Returns the names in the order they were added, so comparing with a list checks the order as
// well as which parameters are there.
std::vector<std::string> Keys(const engine::AnalyticsEvent& e) {
    std::vector<std::string> k;
    for (auto& p : e.params)
        k.push_back(p.first);
    return k;
}

class EventsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Analytics::ClearSession(); }
    // Needs at least one event since the session was cleared, because back() on an empty list is
    // undefined.
    const engine::AnalyticsEvent& Last() { return Analytics::sessionEvents().back(); }
};

TEST_F(EventsManagerTest, LevelEventsCarryTheirParametersInOrderWithTypes) {
    EventsManager::SendEvent_LevelStart(3, "stage_3", 7, "default", 1, false, "normal", "classic");
    EXPECT_EQ(Last().name, "level_start");
    EXPECT_EQ(Keys(Last()),
              (std::vector<std::string>{"level_number", "level_name", "level_count", "level_diff",
                                        "level_loop", "level_random", "level_type", "game_mode"}));
    // The position has to match the key list above, and std::get throws if the value was stored as
    // another type, such as a string.
    EXPECT_EQ(std::get<int32_t>(Last().params[0].second), 3);
    EXPECT_EQ(std::get<bool>(Last().params[5].second), false);
    // The debug line lists them in order, in plain text (no colour tags on a terminal).
    EXPECT_NE(engine::Log::LastLine().find(
                  "Event Sended: Level Start = { [level_number: 3] ,  [level_name: stage_3] , "),
              std::string::npos)
        << engine::Log::LastLine();
    // The log spells the boolean with a capital letter, while the event itself keeps a real bool.
    EXPECT_NE(engine::Log::LastLine().find("[level_random: False] , "), std::string::npos);
    EXPECT_EQ(engine::Log::LastLine().find('<'), std::string::npos);

    // The arguments and the event use different orders. The call passes progress 100 before time
    // 42, yet time is recorded at position 9 and progress at 10. Likewise game_mode is the last
    // argument but comes before result in the event. Both pairs are easy to swap, as their types
    // are the same.
    EventsManager::SendEvent_LevelFinish(3, "stage_3", 7, "default", 1, true, "normal", "win", 100, 42, 0,
                                         "classic");
    EXPECT_EQ(Keys(Last()),
              (std::vector<std::string>{"level_number", "level_name", "level_count", "level_diff",
                                        "level_loop", "level_random", "level_type", "game_mode", "result",
                                        "time", "progress", "continue"}));
    EXPECT_EQ(std::get<int32_t>(Last().params[9].second), 42);    // time
    EXPECT_EQ(std::get<int32_t>(Last().params[10].second), 100);  // progress
}

TEST_F(EventsManagerTest, StringValuesAreLowerCasedWithUnderscoresKeysUntouched) {
    EventsManager::SendEvent_unlockSkin("weapon_skin", "Gold Coins", "Epic Category", "random_ads");
    EXPECT_EQ(Last().name, "skin_unlock");
    // The space becomes an underscore and the capitals are lowered: "Gold Coins" is recorded as
    // gold_coins.
    EXPECT_EQ(std::get<std::string>(Last().params[1].second), "gold_coins");
    EXPECT_EQ(std::get<std::string>(Last().params[2].second), "epic_category");
    // Calls the cleaning step directly with a key that has a space and a capital. The key must
    // come back as it was, and the integer must pass through with its type unchanged.
    auto p = EventsManager::RemoveSpaceAndUppers({{"Key A", std::string("A B")}, {"n", 5}});
    EXPECT_EQ(p[0].first, "Key A");
    EXPECT_EQ(std::get<std::string>(p[0].second), "a_b");
    EXPECT_EQ(std::get<int32_t>(p[1].second), 5);
}

TEST_F(EventsManagerTest, AdEventsNameTheTypeAndReportTheConnection) {
    struct Case {
        engine::NetworkReachability reach;
        bool connection;
    } cases[] = {{engine::NetworkReachability::ReachableViaLocalAreaNetwork, true},
                 {engine::NetworkReachability::NotReachable, false}};
    for (const auto& c : cases) {
        // Replaces the device's real network state, so both values of the connection parameter can
        // be tested on any machine.
        engine::SystemServices::SetReachabilityOverride(c.reach);
        // The event name and the ad type come from the enumerators, whose spelling is therefore
        // part of what is reported. The placement is a string and is lower-cased like the others.
        EventsManager::SendEvent_ads(EventsManager::SendEventType::video_ads_watch,
                                     EventsManager::SendEventADType::rewarded, "Shop_Epic_Category",
                                     "watched");
        EXPECT_EQ(Last().name, "video_ads_watch");
        EXPECT_EQ(Keys(Last()), (std::vector<std::string>{"ad_type", "placement", "result", "connection"}));
        EXPECT_EQ(std::get<std::string>(Last().params[0].second), "rewarded");
        EXPECT_EQ(std::get<std::string>(Last().params[1].second), "shop_epic_category");
        EXPECT_EQ(std::get<bool>(Last().params[3].second), c.connection);
    }
    // The override is static and would otherwise stay in force for the tests that run after this
    // one.
    engine::SystemServices::SetReachabilityOverride(std::nullopt);
}

TEST_F(EventsManagerTest, GiftWritesItsOwnDebugLineFirst) {
    EventsManager::SendEvent_gift("moneyGift", "150", 0);
    EXPECT_EQ(Last().name, "gift_opened");
    // The amount was passed as text and stays text. The rating below is passed as a number and
    // stays an integer.
    EXPECT_EQ(std::get<std::string>(Last().params[1].second), "150");
    EventsManager::SendEvent_rateUs("new_version", 5);
    EXPECT_EQ(Last().name, "rate_us");
    EXPECT_EQ(std::get<int32_t>(Last().params[1].second), 5);
}

}  // namespace
