#pragma once
// A route marker placed by the level under a WaypointsManager.
#include <optional>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector3.hpp"

class Waypoint : public engine::Behaviour {
public:
    // The last offset a unit asked this marker for.
    engine::Vector3 currentOffset;

    // With an offset: remembers it and returns the marker's position plus it; without: the position.
    engine::Vector3 GetPosition(std::optional<engine::Vector3> offset = std::nullopt);
};
