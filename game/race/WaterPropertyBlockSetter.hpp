#pragma once
// The look of a level's water, kept in one property block that every water surface of the scene
// shares: each level sets its colours, flow and foam here instead of carrying its own water material.
// The fields feed the water shader's inputs of the same meaning; UpdateWater() rebuilds the block and
// hands it to every surface found by FindWaterRenders().
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

class WaterPropertyBlockSetter : public engine::Behaviour {
public:
    enum class FindWaterType { FindByLayers = 0, FindByMaterials = 1 };

    bool autoInit = true;
    FindWaterType findWaterType = FindWaterType::FindByLayers;
    engine::LayerMask waterLayers;
    std::vector<std::shared_ptr<engine::Material>> waterMaterials;
    std::vector<engine::Ref<engine::GameObject>> WaterPlanes;
    std::vector<engine::Ref<engine::Renderer>> waterSurfacesRenderers;

    // Start values are the slide's usual turquoise water.
    engine::Color waterColor{0.098f, 0.765f, 0.851f, 0.85f};     // "_WaterColor"
    std::shared_ptr<engine::Texture> waterTex;                   // "_WaterTex", when set
    engine::Vector2 waterTile{0.3f, 0.07f};                      // "_Tiling"
    engine::Color textureVisibility{0.85f, 0.98f, 1.0f, 0.45f};  // "_IntersectionsColor"
    engine::Color farColor{0.11f, 0.45f, 0.85f, 0.55f};          // "_farColor"
    float farColorDistance = 140;                                // "_farColorDistance"
    std::shared_ptr<engine::Texture> distortionTex;              // "_DistTex", when set
    engine::Vector2 distortionTile{0.1f, 0.05f};                 // "_DistTiling"
    float waterHeight = 0.03f;                                   // "_WaterHeight"
    float waterDeep = 0.25f;                                     // "_WaterDeep"
    float waterDepthParam = 1.5f;                                // "_WaterDepth"
    float waterMinAlpha = 0.55f;                                 // "_WaterMinAlpha"
    engine::Color borderColor{1, 1, 1, 0.95f};                   // "_BorderColor"
    float borderWidth = 0.09f;                                   // "_BorderWidth"
    engine::Vector2 moveDirection{0, 1.2f};                      // "_MoveDirection" as (x, 0, y, 0)
    engine::MaterialPropertyBlock materialPropertyBlock;

    const engine::MaterialPropertyBlock& MaterialPropertyBlock() const { return materialPropertyBlock; }

    void Start() override;
    void InitializeWater();
    // Lists the active renderers that are water: on one of waterLayers, or wearing one of waterMaterials.
    void FindWaterRenders();
    void UpdateWater();
    void EnableWater();
    void DisableWater();
};
