#pragma once
// The arrow strip of a ramp: scrolls its texture every frame. Launching is the ramp's work.
#include "engine/core/Behaviour.hpp"
#include "engine/render/Renderer.hpp"

class Trampoline : public engine::Behaviour {
public:
    float arrowSpeed = 1.5f;
    engine::Ref<engine::MeshRenderer> arrowsMesh;
    float arrowOffset = 0;

    void Update() override;
};
