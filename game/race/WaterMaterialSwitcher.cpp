#include "game/race/WaterMaterialSwitcher.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "game/race/WaterArea.hpp"

namespace {

bool IsWater(engine::Collider* c) {
    return c && c->gameObject()->CompareTag("Water");
}

}  // namespace

void WaterMaterialSwitcher::Awake() {
    defaulPropertyBlock = engine::MaterialPropertyBlock();
    if (engine::Renderer* r = renderer.get()) r->GetPropertyBlock(defaulPropertyBlock);
}

void WaterMaterialSwitcher::OnTriggerEnter(engine::Collider* other) {
    if (!IsWater(other)) return;
    engine::Renderer* r = renderer.get();
    // A volume tagged as water but without its area has no look to give: the object stays as it is.
    WaterArea* area = other->GetComponent<WaterArea>();
    if (!r || !area) return;
    r->set_sharedMaterial(waterMaterial);
    r->SetPropertyBlock(area->WaterPropertyBlock());
}

void WaterMaterialSwitcher::OnTriggerExit(engine::Collider* other) {
    if (!IsWater(other)) return;
    engine::Renderer* r = renderer.get();
    if (!r) return;
    r->set_sharedMaterial(diffuseMaterial);
    r->SetPropertyBlock(defaulPropertyBlock);
}
