/*
 * Counts distinct local calendar days from two stored values, the count and the last day counted.
 * CountToday formats the current moment with DayOf, compares it with the stored day and writes
 * both values only when the day is new or the stored one is unreadable.
 */
#include "game/core/PlayDays.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/Extensions.hpp"
#include "game/core/SavedValues.hpp"
#include "game/core/Utilities.hpp"

using engine::PlayerPrefs;

namespace HC::Core {

namespace {

// A stored day as the store should hold it: ten characters, YYYY-MM-DD.
bool IsDay(const std::string& text) {
    // %n is not included in sscanf's result, so n is tested apart: a ten-character text ending in
    // "-5x" yields three numbers but stops at n = 9 and is refused.
    int y = 0, m = 0, d = 0, n = 0;
    return text.size() == 10 && std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &n) == 3 && n == 10 &&
           m >= 1 && m <= 12 && d >= 1 && d <= 31;
}

}  // namespace

std::string PlayDays::DayOf(double timestamp) {
    if (!std::isfinite(timestamp)) timestamp = 0;
    // Floor keeps moments before 1970 in their own second: -0.5 becomes -1, where a plain cast
    // would give 0.
    const std::time_t t = static_cast<std::time_t>(std::floor(timestamp));
    std::tm local{};
    if (!localtime_r(&t, &local)) return "1970-01-01";
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", (local.tm_year + 1900) % 10000, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

int PlayDays::Count() {
    return SavedValues::Int(kCountKey, 0, 0, INT_MAX);
}

int PlayDays::CountToday() {
    const std::string today = DayOf(Utilities::GetTimestamp());
    const std::string last = SavedValues::String(kLastDayKey, "");
    int count = Count();
    if (!last.empty() && !IsDay(last)) {
        engine::Log::Warning("store: \"", kLastDayKey, "\" is not a day (\"", engine::Log::Printable(last),
                             "\"); today is counted as a new one");
    } else if (!last.empty() && today <= last) {
        // Days in the form YYYY-MM-DD sort as text: today, or a clock set back, is no new day.
        return count;
    }
    // At INT_MAX the count stays put instead of turning negative, which Count would read back as
    // 0.
    count = Extensions::SaturatingAdd(count, 1);
    PlayerPrefs::SetInt(kCountKey, count);
    PlayerPrefs::SetString(kLastDayKey, today);
    return count;
}

}  // namespace HC::Core
