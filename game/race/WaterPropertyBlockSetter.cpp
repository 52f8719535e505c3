#include "game/race/WaterPropertyBlockSetter.hpp"

#include <algorithm>

#include "engine/math/Vector4.hpp"

using engine::Vector4;

void WaterPropertyBlockSetter::Start() {
    if (autoInit) InitializeWater();
}

void WaterPropertyBlockSetter::InitializeWater() {
    FindWaterRenders();
    UpdateWater();
}

void WaterPropertyBlockSetter::FindWaterRenders() {
    waterSurfacesRenderers.clear();
    // Renderers of active objects, hidden ones included: a wave's body is hidden until it rises and
    // must rise in the level's water look.
    for (engine::Renderer* r : engine::FindObjectsOfType<engine::Renderer>()) {
        if (findWaterType == FindWaterType::FindByLayers) {
            if ((waterLayers.value & (1 << r->gameObject()->layer())) != 0)
                waterSurfacesRenderers.push_back(r);
            continue;
        }
        const auto& mats = r->sharedMaterials();
        // A renderer that wears two water materials is still one surface.
        bool water = std::any_of(mats.begin(), mats.end(), [&](const std::shared_ptr<engine::Material>& m) {
            return m && std::find(waterMaterials.begin(), waterMaterials.end(), m) != waterMaterials.end();
        });
        if (water) waterSurfacesRenderers.push_back(r);
    }
}

void WaterPropertyBlockSetter::UpdateWater() {
    engine::MaterialPropertyBlock block;
    block.SetColor("_WaterColor", waterColor);
    block.SetColor("_BorderColor", borderColor);
    block.SetVector("_Tiling", Vector4(waterTile.x, waterTile.y, 0, 0));
    block.SetVector("_DistTiling", Vector4(distortionTile.x, distortionTile.y, 0, 0));
    // The flow runs on the horizontal plane: the shader reads it as x and z.
    block.SetVector("_MoveDirection", Vector4(moveDirection.x, 0, moveDirection.y, 0));
    // Without a texture of its own the level keeps the material's.
    if (waterTex) block.SetTexture("_WaterTex", waterTex);
    if (distortionTex) block.SetTexture("_DistTex", distortionTex);
    block.SetColor("_IntersectionsColor", textureVisibility);
    block.SetFloat("_WaterHeight", waterHeight);
    block.SetFloat("_WaterDeep", waterDeep);
    block.SetFloat("_WaterDepth", waterDepthParam);
    block.SetFloat("_WaterMinAlpha", waterMinAlpha);
    block.SetFloat("_BorderWidth", borderWidth);
    block.SetFloat("_farColorDistance", farColorDistance);
    block.SetColor("_farColor", farColor);
    materialPropertyBlock = block;
    for (const auto& r : waterSurfacesRenderers)
        if (engine::Renderer* renderer = r.get()) renderer->SetPropertyBlock(materialPropertyBlock);
}

void WaterPropertyBlockSetter::EnableWater() {
    for (const auto& plane : WaterPlanes)
        if (engine::GameObject* go = plane.get()) go->SetActive(true);
}

void WaterPropertyBlockSetter::DisableWater() {
    for (const auto& plane : WaterPlanes)
        if (engine::GameObject* go = plane.get()) go->SetActive(false);
}
