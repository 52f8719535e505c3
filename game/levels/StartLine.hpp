#pragma once
// Where a level's racers start: the player's boat's place and the bots' start positions, in world
// space. On the level's root, next to its Stage.
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector3.hpp"

class StartLine : public engine::Behaviour {
public:
    engine::Vector3 playerPosition;
    std::vector<engine::Vector3> botPositions;
};
