#include "game/core/Session.hpp"
// The level dresses the boat from the shop screen itself: a tie up the ladder.
#include "game/ui/Shop.hpp"
