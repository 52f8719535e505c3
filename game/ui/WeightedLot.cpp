/*
 * Draws a random entry by weight: Build turns chances into repeated indices, leaving out banned
 * names, and Draw shuffles them and takes the first.
 */
#include "game/ui/WeightedLot.hpp"

#include <algorithm>
#include <cmath>

#include "game/core/Extensions.hpp"

namespace WeightedLot {

namespace {
constexpr int kMaxTickets = 10000;
}

int Tickets(float chance) {
    if (!std::isfinite(chance) || chance <= 0) return 0;
    // The cap is applied while the value is still a float, so the cast can't overflow: 0.2 gives
    // 1, 20000 gives 10000.
    return static_cast<int>(std::min(std::ceil(chance), static_cast<float>(kMaxTickets)));
}

std::vector<std::string> SplitBanned(const std::string& banned) {
    std::vector<std::string> out;
    size_t start = 0;
    // Pieces are not trimmed, so "a, b" gives "a" and " b", and the second matches only a name
    // with that space.
    while (start <= banned.size()) {
        size_t comma = banned.find(',', start);
        if (comma == std::string::npos) comma = banned.size();
        out.push_back(banned.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

std::vector<int> Build(const std::vector<std::string>& names, const std::vector<float>& chances,
                       const std::string& banned) {
    const std::vector<std::string> bannedNames = SplitBanned(banned);
    std::vector<int> lot;
    // Entries beyond the shorter list are ignored. Chances 2, 0 and 1 with no bans give 0, 0, 2.
    for (size_t i = 0; i < names.size() && i < chances.size(); ++i) {
        if (std::find(bannedNames.begin(), bannedNames.end(), names[i]) != bannedNames.end()) continue;
        lot.insert(lot.end(), static_cast<size_t>(Tickets(chances[i])), static_cast<int>(i));
    }
    return lot;
}

int Draw(const std::vector<std::string>& names, const std::vector<float>& chances,
         const std::string& banned) {
    std::vector<int> lot = Build(names, chances, banned);
    if (lot.empty()) return -1;
    HC::Core::Extensions::Shuffle(lot, false);
    return lot.front();
}

}  // namespace WeightedLot
