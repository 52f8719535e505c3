/*
 * Hangs a new object under the level root and hands it the level's water values one field at a
 * time. Nothing is drawn or looked up here: the setter only receives its search rule, its material
 * and its numbers.
 */
#include "game/builders/WaterLook.hpp"

#include "engine/core/GameObject.hpp"
#include "game/builders/RaceMaterials.hpp"
#include "game/race/WaterPropertyBlockSetter.hpp"

WaterPropertyBlockSetter* WaterLook::Attach(engine::GameObject* levelRoot, const LevelWater& w) {
    // With no level root the object is created without a parent, so null is a valid argument.
    engine::GameObject* go =
        engine::GameObject::Create("Water Look", levelRoot ? levelRoot->transform() : nullptr);
    auto* setter = go->AddComponent<WaterPropertyBlockSetter>();
    // By material rather than by layer: the sea shares the "Water" layer but keeps its own deep blue.
    setter->findWaterType = WaterPropertyBlockSetter::FindWaterType::FindByMaterials;
    setter->waterMaterials = {RaceMaterials::Get("Slide Water")};
    setter->autoInit = true;
    setter->waterColor = w.color;
    setter->textureVisibility = w.streaks;
    setter->farColor = w.far;
    setter->farColorDistance = w.farDistance;
    setter->borderColor = w.foam;
    setter->borderWidth = w.foamWidth;
    setter->moveDirection = w.flow;
    setter->waterTile = w.tiling;
    setter->waterDeep = w.deep;
    setter->waterDepthParam = w.depth;
    setter->waterMinAlpha = w.minAlpha;
    setter->waterHeight = w.ripple;
    return setter;
}
