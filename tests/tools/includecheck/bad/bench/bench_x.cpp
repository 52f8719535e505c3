#include <btBulletDynamicsCommon.h>

#include "tests/game/race/RaceFixture.hpp"
