/*
 * Draws a random index into the list on waking; without a renderer or choices, the current
 * material stays.
 */
#include "game/race/MaterialHandler.hpp"

#include "engine/core/Random.hpp"

void MaterialHandler::Awake() {
    engine::MeshRenderer* r = mesh.get();
    if (!r || materials.empty()) return;
    r->set_material(
        materials[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(materials.size())))]);
}
