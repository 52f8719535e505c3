#pragma once
// Tap to paint: when the primary pointer goes down away from the interface, a ray from the camera
// through it finds the surface under the finger, and the decal is painted there (DecalsManager).
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class Camera;
class Texture2D;
}  // namespace engine

class DecalShooter : public engine::Behaviour {
public:
    std::shared_ptr<engine::Texture2D> decal;
    int hitMask = ~0;  // layers that take paint
    engine::Color color = engine::Color::white();
    float size = 1;  // half the decal's side, metres
    // The camera the finger looks through (the game camera).
    engine::Ref<engine::Camera> camera;
    int painted = 0;  // decals painted so far

    void Update() override;
    // Paints at the surface under a screen point; false when nothing paintable is there.
    bool ShootAt(engine::Vector3 screenPoint);
};
