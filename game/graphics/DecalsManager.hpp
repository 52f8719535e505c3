#pragma once
// Texture-space decals: a decal image is projected from a small box (position, rotation, half-extents,
// depth) onto a rendered object and painted into that object's own paint texture, by drawing the
// object's mesh at its texture coordinates; materials made for it ("Flume/LitDecalable") show the paint
// over their colour. One square paint texture per painted renderer, sized from its bounds, kept in a
// cache under a memory budget (kept as each texture is made) and released oldest first. Without a display the
// cache is kept but nothing is drawn.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/math/Vector4.hpp"

namespace engine {
class Material;
class Mesh;
class Renderer;
class RenderTexture;
class Texture;
}  // namespace engine

class DecalsManager : public engine::Behaviour {
public:
    struct PackedRenderer {
        engine::Ref<engine::Renderer> renderer;
        std::shared_ptr<engine::RenderTexture> texture;  // square, a power of two, 16 .. 4096 a side
        std::vector<std::shared_ptr<engine::Material>> decalableMaterials;
        float lastUse = 0;  // game seconds since start, when it was last painted
        engine::Vector4 mapST = engine::Vector4(1, 1, 0, 0);  // texture coordinates to the paint texture
        std::shared_ptr<engine::Mesh> nearMesh;  // the renderer's vertices, with the last decal's triangles
    };

    // The first manager of the scene; a second one destroys its own object.
    static inline engine::Ref<DecalsManager> instance;
    static constexpr float kCleanupSeconds = 8.0f;

    std::shared_ptr<engine::Material> decalProjector;        // made from "Flume/DecalProjector" if unset
    std::shared_ptr<engine::Material> subtractiveProjector;  // "Flume/DecalProjectorSubtract"
    float memoryBudget = 512;                                // megabytes
    float memoryInUsage = 0;                                 // megabytes of the cached paint textures
    int texelsPerMeter = 256;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Paints `decal` tinted by `color` onto `r` within the box of half-extents `size` and `depth` in front
    // of `position` along `rotation`; `addPadding` paints four offset copies (at a quarter of the alpha)
    // so texture seams do not show, `cullBack` skips faces turned from the projector, `subtract` erases.
    // Returns the renderer's paint texture, or null when it cannot take paint.
    std::shared_ptr<engine::RenderTexture> RenderDecal(engine::Renderer* r,
                                                       std::shared_ptr<engine::Texture> decal,
                                                       engine::Vector3 position, engine::Quaternion rotation,
                                                       engine::Color color, engine::Vector2 size, float depth,
                                                       bool addPadding, bool cullBack, bool subtract);
    static bool IsDecalable(const engine::Material* material);
    static std::vector<std::shared_ptr<engine::Material>> GetDecalableMaterials(engine::Renderer* renderer);
    // Releases every paint texture and empties the cache.
    void ClearDecalMaps();
    // One pass of the clean-up that runs every kCleanupSeconds: forgets destroyed renderers, then
    // releases the oldest entries while over budget. Painting a renderer that has no texture yet makes
    // room the same way first (reusing a released texture of the size it needs), so the cache stays
    // within the budget plus that one texture.
    void CleanUp();

    // The side of a renderer's paint texture: its bounds' half-extent length times texelsPerMeter, rounded,
    // raised to a power of two and kept within 16 .. 4096.
    static int PaintTextureSide(const engine::Bounds& bounds, int texelsPerMeter);
    const std::vector<PackedRenderer>& cache() const { return cache_; }

private:
    PackedRenderer* PaintTexture(engine::Renderer* r);
    engine::Mesh& NearMesh(PackedRenderer& entry, const engine::Mesh& mesh);
    void Release(PackedRenderer& entry);
    // Takes the entry's texture off its materials and out of the memory in use, and hands it over.
    std::shared_ptr<engine::RenderTexture> Detach(PackedRenderer& entry);
    // Forgets destroyed renderers, then releases the oldest entries until `megabytes` more fit the budget;
    // returns (instead of releasing) the first of them whose texture is `reuseSide` square, if any.
    std::shared_ptr<engine::RenderTexture> MakeRoom(float megabytes, int reuseSide);
    engine::Routine CleanupRoutine();

    std::vector<PackedRenderer> cache_;  // in the order renderers were first painted
};
