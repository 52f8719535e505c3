#pragma once
// Gives a scenery object one of several looks at random when it is created, so rows of islands and
// palms do not all wear the same colour.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderer.hpp"

class MaterialHandler : public engine::Behaviour {
public:
    MaterialHandler() = default;
    MaterialHandler(engine::MeshRenderer* target, std::vector<std::shared_ptr<engine::Material>> choices)
        : mesh(target), materials(std::move(choices)) {}

    engine::Ref<engine::MeshRenderer> mesh;
    std::vector<std::shared_ptr<engine::Material>> materials;

    void Awake() override;
};
