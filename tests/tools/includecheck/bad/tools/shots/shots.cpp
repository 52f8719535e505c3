#include <SDL.h>

#include "../other/Thing.hpp"
#include "game/race/Boat.hpp"
