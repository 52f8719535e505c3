#include <SDL.h>

#include "../race/RaceFixture.hpp"
#include "app/Simulate.hpp"
#include "engine/core/detail/Impl.hpp"
#include "game/core/Session.hpp"
#include "game/race/Boat.hpp"
#include "support/GameFixture.hpp"
