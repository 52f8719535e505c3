#pragma once
#include <SDL.h>

#include "engine/core/Public.hpp"
#include "engine/core/detail/Impl.hpp"
#include "game/race/Boat.hpp"
