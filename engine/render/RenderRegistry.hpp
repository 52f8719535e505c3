#pragma once
// Internal to engine/render: the renderers and cameras that can draw this frame.
#include <cstdint>
#include <vector>

namespace engine {

class Renderer;
class Camera;
class Light;

class RenderRegistry {
public:
    // Renderers that are enabled on an active object, in the order they became so.
    static const std::vector<Renderer*>& renderers();
    static void Add(Renderer* r);
    static void Remove(Renderer* r);
    static uint64_t NextSerial();

    static std::vector<Camera*>& cameras();
    static std::vector<Light*>& lights();
    // Bumped once per rendered frame, so per-frame work (skinning, particle meshes) runs once.
    static uint32_t frame();
    static void AdvanceFrame();
};

// Adds the hook that steps particles and trails after LateUpdate (once).
void EnsureEffectsHook();

}  // namespace engine
