#include "game/race/Palm.hpp"

#include "engine/core/Random.hpp"
#include "engine/render/Material.hpp"

void Palm::Awake() {
    engine::MeshRenderer* r = palmMesh.get();
    if (!r) return;
    auto mats = r->materials();
    // The sway lives in the leaves' material, the second one.
    if (mats.size() > 1 && mats[1]) mats[1]->SetInt("_seed", engine::Random::Range(0, 50));
}
