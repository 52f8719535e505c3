/*
 * Reads typed values from PlayerPrefs and replaces unusable ones, with a warning for the repair.
 * Each reader first asks for the stored type, then checks the value against its range; Float and
 * Moment share Checked for that last step. Repairs affect only the returned value: nothing is
 * written back, so a bad entry warns again on the next read.
 */
#include "game/core/SavedValues.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/Utilities.hpp"

using engine::Log;
using engine::PlayerPrefs;

namespace {

// Whole numbers in full (a purse, a moment), others short.
std::string Number(double v) {
    char buf[40];
    // Below 1e15 a double holds whole numbers exactly and the text fits the buffer easily. The
    // short form would print 1000000000 as 1e+09, which hides the digits of a balance.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

std::string Quoted(const std::string& key) {
    return "\"" + Log::Printable(key) + "\"";
}

// The one line of every repair: "store: "moneys" holds -5, outside 0..1000000000; using 0".
void Repaired(const std::string& label, const std::string& held, const std::string& why,
              const std::string& used) {
    Log::Warning("store: ", label, " holds ", held, ", ", why, "; using ", used);
}

std::string Range(double lowest, double highest) {
    return "outside " + Number(lowest) + ".." + Number(highest);
}

}  // namespace

namespace SavedValues {

// Asks the store for the value in the type it holds, so a reader that expected another type can
// still show what was found.
std::string Describe(const std::string& key) {
    switch (PlayerPrefs::TypeOf(key)) {
        case PlayerPrefs::Type::None:
            return "nothing";
        case PlayerPrefs::Type::Int:
            return std::to_string(PlayerPrefs::GetInt(key, 0));
        case PlayerPrefs::Type::Float:
            return Number(PlayerPrefs::GetFloat(key, 0));
        case PlayerPrefs::Type::String:
            return "the text \"" + Log::Printable(PlayerPrefs::GetString(key, "")) + "\"";
    }
    return "?";
}

// Only the stored value is checked; the default is returned as given, even outside the range. The
// bounds must satisfy lowest <= highest, as std::clamp requires.
int Int(const std::string& key, int defaultValue, int lowest, int highest, Outside outside) {
    switch (PlayerPrefs::TypeOf(key)) {
        case PlayerPrefs::Type::None:
            return defaultValue;
        case PlayerPrefs::Type::Int:
            break;
        default:
            Repaired(Quoted(key), Describe(key), "not a whole number", std::to_string(defaultValue));
            return defaultValue;
    }
    const int stored = PlayerPrefs::GetInt(key, defaultValue);
    const bool inside = stored >= lowest && stored <= highest;
    // With a range of 0..3 and default 0, a stored 5 becomes 3 under Clamp and 0 under Default.
    const int used = inside                        ? stored
                     : outside == Outside::Default ? defaultValue
                                                   : std::clamp(stored, lowest, highest);
    if (used != stored)
        Repaired(Quoted(key), std::to_string(stored), Range(lowest, highest), std::to_string(used));
    return used;
}

float Float(const std::string& key, float defaultValue, float lowest, float highest) {
    float stored = 0;
    switch (PlayerPrefs::TypeOf(key)) {
        case PlayerPrefs::Type::None:
            return defaultValue;
        case PlayerPrefs::Type::Float:
            stored = PlayerPrefs::GetFloat(key, defaultValue);
            break;
        case PlayerPrefs::Type::Int:
            // Written as a whole number by an older build or a hand edit: the number is still meant.
            stored = static_cast<float>(PlayerPrefs::GetInt(key, 0));
            break;
        case PlayerPrefs::Type::String:
            Repaired(Quoted(key), Describe(key), "not a number", Number(defaultValue));
            return defaultValue;
    }
    // Checked works in double, which holds every float exactly, so a value inside the range comes
    // back unchanged.
    return static_cast<float>(Checked(key, "", stored, defaultValue, lowest, highest));
}

bool Flag(const std::string& key, bool defaultValue) {
    const int fallback = defaultValue ? 1 : 0;
    // A switch between on and off has no nearest end: anything but 1 or 0 reads as its default.
    if (PlayerPrefs::TypeOf(key) == PlayerPrefs::Type::Int) {
        const int stored = PlayerPrefs::GetInt(key, fallback);
        // Handled here because Int would clamp: a stored 7 would become 1 and turn on a switch
        // whose default is off.
        if (stored == 0 || stored == 1) return stored == 1;
        Repaired(Quoted(key), std::to_string(stored), "not 1 or 0", std::to_string(fallback));
        return defaultValue;
    }
    // Only absent keys and other types get this far, so Int returns the fallback, with a warning
    // if the type was wrong.
    return Int(key, fallback, 0, 1) == 1;
}

// Numbers are not converted to text: a key holding an int or a float gives the default and a
// warning.
std::string String(const std::string& key, const std::string& defaultValue) {
    switch (PlayerPrefs::TypeOf(key)) {
        case PlayerPrefs::Type::None:
            return defaultValue;
        case PlayerPrefs::Type::String:
            return PlayerPrefs::GetString(key, defaultValue);
        default:
            Repaired(Quoted(key), Describe(key), "not a text", "\"" + Log::Printable(defaultValue) + "\"");
            return defaultValue;
    }
}

double Checked(const std::string& key, const std::string& what, double value, double defaultValue,
               double lowest, double highest) {
    const std::string label = what.empty() ? Quoted(key) : Quoted(key) + " (" + what + ")";
    // Tested before the clamp, since comparisons with NaN are false and std::clamp would pass it
    // through, while an infinity would silently count as the nearest end.
    if (!std::isfinite(value)) {
        Repaired(label, Number(value), "not a finite number", Number(defaultValue));
        return defaultValue;
    }
    const double used = std::clamp(value, lowest, highest);
    if (used != value) Repaired(label, Number(value), Range(lowest, highest), Number(used));
    return used;
}

std::optional<double> Moment(const std::string& key, double now) {
    const std::string text = String(key, "");
    // Covers an absent key, a stored empty text and a value of another type, which String has
    // already reported.
    if (text.empty()) return std::nullopt;
    double moment = 0;
    if (!HC::Core::Utilities::ParseNumber(text, moment) || !std::isfinite(moment)) {
        Repaired(Quoted(key), "the text \"" + Log::Printable(text) + "\"", "not a moment", "none");
        return std::nullopt;
    }
    // The moment is finite by now, so Checked can only clamp and its default goes unused. With now
    // = 1000, "1500" gives 1000 and "-20" gives 0, each with a warning. A negative now would break
    // the clamp's bounds.
    return Checked(key, "", moment, now, 0, now);
}

}  // namespace SavedValues
