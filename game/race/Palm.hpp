#pragma once
// A palm beside the slide: a random sway seed so neighbouring palms do not move in step.
#include "engine/core/Behaviour.hpp"
#include "engine/render/Renderer.hpp"

class Palm : public engine::Behaviour {
public:
    engine::Ref<engine::MeshRenderer> palmMesh;
    void Awake() override;
};
