#include "engine/core/Public.hpp"
#include "game/core/Session.hpp"
