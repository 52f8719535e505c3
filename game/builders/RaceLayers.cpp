/*
 * Turns the race's layer names into layer numbers and switches off the collisions between pairs
 * that must pass through each other. Setup goes through the same lookups as the callers, so both
 * agree on the numbers.
 */
#include "game/builders/RaceLayers.hpp"

#include "engine/physics/Physics.hpp"

using engine::LayerMask;
using engine::Physics;

namespace {
// A lookup that finds no layer gives the fallback: without a "Water" layer, Water() returns 4.
int Named(const char* name, int fallback) {
    int layer = LayerMask::NameToLayer(name);
    return layer >= 0 ? layer : fallback;
}
}  // namespace

int RaceLayers::Water() {
    return Named("Water", 4);
}
int RaceLayers::Floor() {
    return Named("Floor", 9);
}
int RaceLayers::Wall() {
    return Named("Wall", 10);
}
int RaceLayers::Boat() {
    return Named("Boat", 8);
}
int RaceLayers::Ragdoll() {
    return Named("Ragdoll", 12);
}
int RaceLayers::Rider() {
    return Named("Rider", 13);
}

void RaceLayers::Setup() {
    // A name that layer 13 already has is left alone.
    if (engine::Layers::Name(13).empty()) engine::Layers::SetName(13, "Rider");
    Physics::IgnoreLayerCollision(Ragdoll(), Boat(), true);
    Physics::IgnoreLayerCollision(Ragdoll(), kWreck, true);
    // A wreck sinks through the water onto the slide (or the sea bed) instead of floating on.
    Physics::IgnoreLayerCollision(kWreck, Water(), true);
    Physics::IgnoreLayerCollision(Rider(), Water(), true);
    Physics::IgnoreLayerCollision(Rider(), Ragdoll(), true);
}
