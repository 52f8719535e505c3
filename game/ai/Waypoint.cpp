/*
 * Gives a marker's position, keeping the requested offset for callers to use again.
 */
#include "game/ai/Waypoint.hpp"

#include "engine/core/Transform.hpp"

engine::Vector3 Waypoint::GetPosition(std::optional<engine::Vector3> offset) {
    if (!offset) return transform()->position();
    currentOffset = *offset;
    return transform()->position() + *offset;
}
