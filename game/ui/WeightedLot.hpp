#pragma once
// The weighted lot of the prize wheels: an entry goes in once for every whole number j >= 0 below its
// chance (3 gives three tickets, 2.5 gives three, 0 or less none), unless its name is one of the
// comma-separated banned names (exact match). The winner is the first entry after a shuffle.
#include <string>
#include <vector>

namespace WeightedLot {

// Tickets for one chance; non-finite chances give none and huge ones are capped so a hand-edited asset
// cannot make the lot enormous.
int Tickets(float chance);
std::vector<std::string> SplitBanned(const std::string& banned);
// Indices into the entries, each repeated for its tickets, in list order.
std::vector<int> Build(const std::vector<std::string>& names, const std::vector<float>& chances,
                       const std::string& banned);
// Shuffles with a fresh generator (pinned under --seed) and returns the first index, or -1 for an
// empty lot.
int Draw(const std::vector<std::string>& names, const std::vector<float>& chances, const std::string& banned);

}  // namespace WeightedLot
