#pragma once
// The four strings the shop keeps per category in the preference store, read and written in one
// place. Every list ends with its separator ("A,B," and "A&2,"); there is no escaping, so item names
// never hold "," or "&". The readers are strict: a value that is not in the written form (hand-edited,
// truncated, written by another version) is refused as a whole, and the shop falls back to that key's
// default. An unknown item name is not a format fault; the shop just finds no slot for it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ShopSavedState {

inline constexpr const char* kUnlockedPrefix = "ShopData_";
inline constexpr const char* kSelectedPrefix = "SelectedShopSkin_";
inline constexpr const char* kPricesPrefix = "ShopDataPrices_";
inline constexpr const char* kVideosPrefix = "ShopDataVideosWatched_";
// What a fresh store holds for a category's price indices: the first page counts its free default
// item as its first buy.
inline constexpr const char* kDefaultPrices = "1";

// A name the formats can carry: not empty, no separator, no control character.
bool IsValidName(std::string_view name);

// Unlocked items: each name followed by ",". Empty pieces (",,") name nothing and are skipped.
std::optional<std::vector<std::string>> ParseNames(std::string_view value);
std::string WriteNames(const std::vector<std::string>& names);

// Names joined by "," with no separator after the last (the tools collection's lists). The empty string
// holds no name; an empty piece is a fault.
std::optional<std::vector<std::string>> ParseJoinedNames(std::string_view value);
std::string WriteJoinedNames(const std::vector<std::string>& names);

// The selected item: one valid name.
std::optional<std::string> ParseSelected(std::string_view value);

// Price indices of the pages in page order, each a non-negative decimal followed by ","; the last
// separator may be missing (the fresh-store default is "1"). The empty string holds no index.
std::optional<std::vector<int>> ParsePrices(std::string_view value);
std::string WritePrices(const std::vector<int>& indices);

// Videos watched for video items: "name&count," per item, count a non-negative decimal.
using WatchedCount = std::pair<std::string, int>;
std::optional<std::vector<WatchedCount>> ParseVideos(std::string_view value);
std::string WriteVideos(const std::vector<WatchedCount>& counts);

}  // namespace ShopSavedState
