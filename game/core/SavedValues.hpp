#pragma once
// The one way the meta layer reads its saved values back. The store comes from outside the game's
// control (an older build, a hand edit, a damaged disk), so every read is checked: a value outside its
// range is held at the nearest end, a value of another type, NaN or infinity is replaced by the
// default, and each such repair leaves one warning naming the key, what it held and what is used.
// Values that are absent read as the default without a word: that is a fresh install.
#include <optional>
#include <string>

namespace SavedValues {

// The largest balance a purse is read back with: far beyond play, and leaves room for a reward's
// multiplication in 32 bits.
inline constexpr int kMaxBalance = 1000000000;

// What a value outside its range becomes: the nearest end, or the default where the nearest end
// would be a gift (three stored keys open the chest room).
enum class Outside { Clamp, Default };

int Int(const std::string& key, int defaultValue, int lowest, int highest, Outside outside = Outside::Clamp);
float Float(const std::string& key, float defaultValue, float lowest, float highest);
// 1 or 0; anything else reads as the default.
bool Flag(const std::string& key, bool defaultValue);
std::string String(const std::string& key, const std::string& defaultValue);

// A number read out of a stored text (a timer's seconds, a count in a list): the same rule and the
// same line, with `what` naming the part of the key it came from.
double Checked(const std::string& key, const std::string& what, double value, double defaultValue,
               double lowest, double highest);

// A moment stored as text (seconds since 1970 UTC). Nullopt, with one line, when the text is no
// number or not finite; a moment after `now` is held at `now` (a clock set back, another device).
std::optional<double> Moment(const std::string& key, double now);

// What the key holds, for a log line: 12, 2.5, the text "abc", nothing.
std::string Describe(const std::string& key);

}  // namespace SavedValues
