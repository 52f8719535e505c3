/*
 * Turns the shop's stored strings into lists of names, indices or name-and-count pairs, and back.
 * The list readers cut the value at commas, check the pieces and return nullopt at the first bad
 * one, so a caller never gets half a list. To them an empty string is a valid empty list, which
 * differs from nullopt; the single selected name has no such empty form. The writers check
 * nothing, so a name has to pass IsValidName beforehand or the result will not read back.
 */
#include "game/ui/ShopSavedState.hpp"

#include <charconv>

namespace ShopSavedState {

namespace {

// Pieces between separators, keeping empty ones; a trailing separator gives a last empty piece.
std::vector<std::string_view> Split(std::string_view value, char separator) {
    // The pieces are views into the caller's string and hold only while it lives. "A,B," gives
    // "A", "B" and "", and an empty value gives one empty piece, so the result is never empty.
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        size_t at = value.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(value.substr(start));
            return pieces;
        }
        pieces.push_back(value.substr(start, at - start));
        start = at + 1;
    }
}

// Digits only (no sign, no spaces), within a 32-bit int.
std::optional<int> ParseCount(std::string_view text) {
    // Ten digits is the length of 2147483647, the largest int. A ten-digit value above it, such as
    // 9999999999, passes here and is refused by the from_chars error below.
    if (text.empty() || text.size() > 10) return std::nullopt;
    // from_chars alone would accept a leading minus, so the digits are checked first.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

bool IsValidName(std::string_view name) {
    if (name.empty()) return false;
    // Read as unsigned, so that the bytes of non-ASCII letters count as 128 and up instead of as
    // negative numbers below 0x20.
    for (unsigned char c : name)
        if (c == ',' || c == '&' || c < 0x20 || c == 0x7F) return false;
    return true;
}

std::optional<std::vector<std::string>> ParseNames(std::string_view value) {
    std::vector<std::string> names;
    if (value.empty()) return names;
    if (value.back() != ',') return std::nullopt;  // cut short
    std::vector<std::string_view> pieces = Split(value, ',');
    // The closing comma leaves an empty last piece, which is dropped here.
    pieces.pop_back();
    for (std::string_view piece : pieces) {
        if (piece.empty()) continue;
        if (!IsValidName(piece)) return std::nullopt;
        names.emplace_back(piece);
    }
    return names;
}

std::string WriteNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += name + ",";
    return out;
}

std::optional<std::vector<std::string>> ParseJoinedNames(std::string_view value) {
    std::vector<std::string> names;
    if (value.empty()) return names;
    for (std::string_view piece : Split(value, ',')) {
        // Empty pieces are not skipped as in ParseNames: "A,,B" and "A," both fail here.
        if (!IsValidName(piece)) return std::nullopt;
        names.emplace_back(piece);
    }
    return names;
}

std::string WriteJoinedNames(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i ? "," : "") + names[i];
    return out;
}

std::optional<std::string> ParseSelected(std::string_view value) {
    if (!IsValidName(value)) return std::nullopt;
    return std::string(value);
}

std::optional<std::vector<int>> ParsePrices(std::string_view value) {
    std::vector<int> indices;
    if (value.empty()) return indices;
    std::vector<std::string_view> pieces = Split(value, ',');
    // "1,2" and "1,2," read alike. Just one empty piece is dropped, so "1,," still fails in
    // ParseCount.
    if (pieces.back().empty()) pieces.pop_back();
    for (std::string_view piece : pieces) {
        std::optional<int> index = ParseCount(piece);
        if (!index) return std::nullopt;
        indices.push_back(*index);
    }
    return indices;
}

std::string WritePrices(const std::vector<int>& indices) {
    std::string out;
    for (int index : indices)
        out += std::to_string(index) + ",";
    return out;
}

std::optional<std::vector<WatchedCount>> ParseVideos(std::string_view value) {
    std::vector<WatchedCount> counts;
    if (value.empty()) return counts;
    // Without the last comma a count could have lost digits: "A&12" may be the start of "A&125,".
    if (value.back() != ',') return std::nullopt;
    std::vector<std::string_view> pieces = Split(value, ',');
    pieces.pop_back();
    for (std::string_view piece : pieces) {
        if (piece.empty()) continue;
        // The first "&" divides the piece, so "A&2" is A watched 2 times. A second "&" would land
        // in the count and fail its digit check.
        size_t amp = piece.find('&');
        if (amp == std::string_view::npos) return std::nullopt;
        std::string_view name = piece.substr(0, amp);
        std::optional<int> count = ParseCount(piece.substr(amp + 1));
        if (!IsValidName(name) || !count) return std::nullopt;
        counts.emplace_back(std::string(name), *count);
    }
    return counts;
}

std::string WriteVideos(const std::vector<WatchedCount>& counts) {
    std::string out;
    for (const auto& [name, count] : counts)
        out += name + "&" + std::to_string(count) + ",";
    return out;
}

}  // namespace ShopSavedState
