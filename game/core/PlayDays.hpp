#pragma once
// The days on which the game was played: the number of distinct calendar days (the player's local
// time) with at least one start, kept in the store as "DaysPlayed" (int), with the last day counted as
// "LastDayPlayed" (text, YYYY-MM-DD). A day is counted once however often the game starts on it; a
// clock set back to an earlier day counts nothing until it has passed the last one again. Tools that
// open on a given day read the count.
#include <string>

namespace HC::Core {

class PlayDays {
public:
    static constexpr const char* kCountKey = "DaysPlayed";
    static constexpr const char* kLastDayKey = "LastDayPlayed";

    // Counts today (the session clock of Utilities::GetTimestamp) when it is a new day; the count after.
    // The store saves it with the session's next save.
    static int CountToday();
    // The days counted so far (0 before the first start).
    static int Count();
    // The local calendar day of a moment (seconds since 1970 UTC), as YYYY-MM-DD.
    static std::string DayOf(double timestamp);
};

}  // namespace HC::Core
