// Days played: one count per calendar day with a start, however many starts it has; a clock set back
// counts nothing; a damaged stored day is replaced with one log line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/PlayDays.hpp"
#include "game/core/Utilities.hpp"

using engine::PlayerPrefs;
using HC::Core::PlayDays;
using HC::Core::Utilities;

namespace {

constexpr double kDay = 86400;
// 2027-01-04 00:00 UTC.
constexpr double kMonday = 1799020800;

class PlayDaysTest : public testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        if (tz) savedTz_ = tz;
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        PlayerPrefs::Close();
        PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        Utilities::SetTimestampSource({});
        PlayerPrefs::DeleteAll();
        if (hadTz_)
            setenv("TZ", savedTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Starts the game at that moment; the count after.
    int StartAt(double when) {
        Utilities::SetTimestampSource([when] { return when; });
        return PlayDays::CountToday();
    }

private:
    std::string savedTz_;
    bool hadTz_ = false;
};

}  // namespace

TEST_F(PlayDaysTest, DistinctDaysAreCountedOnceEachWhateverTheStartsBetween) {
    struct Start {
        double when;
        int count;
    };
    const std::vector<Start> starts = {
        {kMonday + 60, 1},             // the first start ever
        {kMonday + 3600, 1},           // again on Monday
        {kMonday + kDay - 1, 1},       // the last second of Monday
        {kMonday + kDay, 2},           // Tuesday's first second
        {kMonday + 5 * kDay + 10, 3},  // days skipped count nothing
        {kMonday + 2 * kDay, 3},       // the clock set back to Wednesday: no new day
        {kMonday + 5 * kDay + 99, 3},  // and Saturday again
        {kMonday + 6 * kDay, 4},
    };
    for (const Start& s : starts)
        EXPECT_EQ(StartAt(s.when), s.count) << std::to_string(s.when);
    EXPECT_EQ(PlayDays::Count(), 4);
    EXPECT_EQ(PlayerPrefs::GetString(PlayDays::kLastDayKey), "2027-01-10");
}

TEST_F(PlayDaysTest, TheDayIsThePlayersLocalDay) {
    // 23:30 UTC on Monday is already Tuesday in UTC+2.
    setenv("TZ", "EET-2", 1);
    tzset();
    EXPECT_EQ(PlayDays::DayOf(kMonday + kDay - 1800), "2027-01-05");
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(PlayDays::DayOf(kMonday + kDay - 1800), "2027-01-04");
}

TEST_F(PlayDaysTest, ADamagedStoredDayCountsTodayAsNewWithALogLine) {
    PlayerPrefs::SetInt(PlayDays::kCountKey, 3);
    PlayerPrefs::SetString(PlayDays::kLastDayKey, "yesterday");
    const int before = engine::Log::Count(engine::Log::Level::Warning);
    EXPECT_EQ(StartAt(kMonday), 4);
    EXPECT_EQ(engine::Log::Count(engine::Log::Level::Warning), before + 1);
    EXPECT_NE(engine::Log::LastLine().find("LastDayPlayed"), std::string::npos) << engine::Log::LastLine();
    EXPECT_EQ(PlayerPrefs::GetString(PlayDays::kLastDayKey), "2027-01-04");
    // A negative count is no count.
    PlayerPrefs::SetInt(PlayDays::kCountKey, -5);
    EXPECT_EQ(PlayDays::Count(), 0);
}
