#pragma once
#include "game/core/Session.hpp"
