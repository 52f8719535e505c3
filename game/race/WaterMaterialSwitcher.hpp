#pragma once
// Lets an object wear a water-aware material while it is inside a water volume (a trigger tagged
// "Water" with a WaterArea), with that volume's water look, and its plain material again outside.
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderer.hpp"

class WaterMaterialSwitcher : public engine::Behaviour {
public:
    WaterMaterialSwitcher() = default;
    explicit WaterMaterialSwitcher(engine::Renderer* target) : renderer(target) {}

    engine::Ref<engine::Renderer> renderer;
    std::shared_ptr<engine::Material> waterMaterial;
    std::shared_ptr<engine::Material> diffuseMaterial;
    // The renderer's own block when the switcher was created, put back on leaving the water.
    engine::MaterialPropertyBlock defaulPropertyBlock;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};
