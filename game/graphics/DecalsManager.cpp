/*
 * Paints marks onto surfaces by projecting a decal into a paint texture that belongs to one
 * renderer and is shown by that renderer's own materials. RenderDecal gets the texture from
 * PaintTexture, which finds it in cache_ or creates it, then draws the nearby triangles into it.
 * memoryInUsage follows the textures held, in millions of bytes at four bytes a texel. MakeRoom
 * drops the least recently painted ones when the budget would be passed, both before a new texture
 * is made and from the periodic coroutine begun in Start.
 */
#include "game/graphics/DecalsManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Rect.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/render/Texture.hpp"

using namespace engine;

namespace {

// A skinned renderer carries its mesh itself; other renderers have it in a MeshFilter beside them.
// The result is null when there is neither.
std::shared_ptr<Mesh> MeshOf(Renderer* r) {
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(r)) return skinned->sharedMesh();
    if (auto* filter = r->GetComponent<MeshFilter>()) return filter->sharedMesh();
    return nullptr;
}

// Maps the mesh's texture coordinates onto the whole paint texture: a surface whose coordinates tile
// (a slide's run along it in metres) still gets each point its own texel.
Vector4 MapOf(const Mesh* mesh) {
    // Scale 1 and offset 0 leave the coordinates as they are.
    if (!mesh || mesh->uv().empty()) return Vector4(1, 1, 0, 0);
    Vector2 lo = mesh->uv().front(), hi = lo;
    for (const Vector2& uv : mesh->uv()) {
        lo = Vector2(std::min(lo.x, uv.x), std::min(lo.y, uv.y));
        hi = Vector2(std::max(hi.x, uv.x), std::max(hi.y, uv.y));
    }
    // Coordinates with no spread in one direction would divide by zero, so that direction keeps a
    // scale of 1.
    const float du = hi.x - lo.x > 1e-6f ? hi.x - lo.x : 1.0f;
    const float dv = hi.y - lo.y > 1e-6f ? hi.y - lo.y : 1.0f;
    // Scale in x and y, offset in z and w. A u running from 2 to 10 gives a scale of 0.125 and an
    // offset of -0.25, which takes 2 to 0 and 10 to 1.
    return Vector4(1 / du, 1 / dv, -lo.x / du, -lo.y / dv);
}

}  // namespace

void DecalsManager::Awake() {
    // The first manager stays; a later one destroys its whole object and returns before creating
    // any projector materials.
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    if (!decalProjector) decalProjector = Material::Create("Flume/DecalProjector");
    if (!subtractiveProjector) subtractiveProjector = Material::Create("Flume/DecalProjectorSubtract");
}

void DecalsManager::Start() {
    StartCoroutine(CleanupRoutine());
}

void DecalsManager::OnDestroy() {
    // A duplicate rejected in Awake ends up here too, and must not clear the reference to the
    // manager that stays.
    if (instance.get() != this) return;
    ClearDecalMaps();
    instance = nullptr;
}

Routine DecalsManager::CleanupRoutine() {
    for (;;) {
        co_await WaitForSeconds{kCleanupSeconds};
        CleanUp();
    }
}

// Takes the length of the bounds' half diagonal times the density, rounded up to a power of two
// and held between 16 and 4096. Extents of (3, 4, 0) at 100 texels per metre want 500 and get 512;
// empty bounds get 16.
int DecalsManager::PaintTextureSide(const Bounds& bounds, int texelsPerMeter) {
    const long long wanted = std::llround(static_cast<double>(bounds.extents.magnitude()) * texelsPerMeter);
    long long side = 0;
    if (wanted > 0) {
        side = 1;
        while (side < wanted)
            side <<= 1;
    }
    return static_cast<int>(std::clamp(side, 16LL, 4096LL));
}

bool DecalsManager::IsDecalable(const Material* material) {
    return material && material->shader() && material->shader()->HasProperty("_DecalColorMap");
}

std::vector<std::shared_ptr<Material>> DecalsManager::GetDecalableMaterials(Renderer* renderer) {
    std::vector<std::shared_ptr<Material>> out;
    if (!renderer) return out;
    for (const auto& m : renderer->sharedMaterials())
        if (IsDecalable(m.get())) out.push_back(m);
    return out;
}

// Returns the renderer's cache entry, making it on the first paint, or null when the renderer
// cannot be painted. The pointer leads into cache_, which MakeRoom and later insertions change, so
// use it at once and do not store it.
DecalsManager::PackedRenderer* DecalsManager::PaintTexture(Renderer* r) {
    for (PackedRenderer& e : cache_)
        if (e.renderer.get() == r) {
            // Marks the entry as recently used, which puts it last in line when MakeRoom looks for
            // something to drop.
            e.lastUse = Time::time();
            return &e;
        }
    if (GetDecalableMaterials(r).empty()) {
        Log::Warning("Tried to paint decal on object " + r->gameObject()->name +
                     " which doesn't have any decalable materials applied!");
        return nullptr;
    }
    // Shared materials would show one object's paint on every object that wears them: the painted
    // renderer gets its own copies first.
    r->materials();
    // Listed again because the call above replaces the materials; the first list may still hold
    // the shared ones.
    std::vector<std::shared_ptr<Material>> materials = GetDecalableMaterials(r);
    // This renderer has no cache entry, so a live render texture in the slot was not put there for
    // a current one. Painting is refused rather than replacing it.
    auto existing = std::dynamic_pointer_cast<RenderTexture>(materials.front()->GetTexture("_DecalColorMap"));
    if (existing && existing->IsCreated()) {
        Log::Warning("Tried to paint decal on object " + r->gameObject()->name +
                     ", but the decalable material " + materials.front()->name +
                     " appears to be misconfigured. (Leave the _DecalColorMap null!).");
        return nullptr;
    }
    const int side = PaintTextureSide(r->bounds(), texelsPerMeter);
    // The budget holds when a texture is made, not only at the periodic clean-up: a race reaches the next
    // slide tile well within the clean-up's period. A texture released for room that has the size wanted
    // is cleared and painted again rather than deleted beside a new one (the driver can hold on to a
    // deleted texture's memory for seconds).
    std::shared_ptr<RenderTexture> reused =
        MakeRoom(static_cast<float>(side) * static_cast<float>(side) * 4.0f / 1000000.0f, side);
    PackedRenderer entry;
    entry.renderer = r;
    entry.decalableMaterials = materials;
    entry.texture = reused ? std::move(reused) : RenderTexture::Create(side, side, 0);
    entry.texture->name = "Decal Paint " + r->gameObject()->name;
    entry.texture->set_wrapMode(TextureWrapMode::Clamp);
    // Cleared to fully transparent, since a reused texture still carries the marks of the surface
    // it came from.
    Graphics::SetRenderTarget(entry.texture.get());
    Graphics::ClearRenderTarget(false, true, Color(0, 0, 0, 0));
    Graphics::SetRenderTarget(nullptr);
    entry.lastUse = Time::time();
    entry.mapST = MapOf(MeshOf(r).get());
    // Must be the same formula that Detach subtracts, or the total drifts away from what is held.
    // A side of 1024 counts as about 4.19.
    memoryInUsage += static_cast<float>(side) * static_cast<float>(side) * 4.0f / 1000000.0f;
    for (const auto& m : materials) {
        // The materials get the same mapping that RenderDecal paints with; if the two differed,
        // marks would appear away from where they were placed.
        m->SetTexture("_DecalColorMap", entry.texture);
        m->SetVector("_DecalMapST", entry.mapST);
    }
    cache_.push_back(std::move(entry));
    return &cache_.back();
}

// Size holds half extents, so the mark is 2 * size.x wide, and it reaches from position to depth
// along the rotation's forward axis. The result is null only when the renderer is missing or
// cannot be painted; where drawing is impossible, the paint texture comes back unchanged.
std::shared_ptr<RenderTexture> DecalsManager::RenderDecal(Renderer* r, std::shared_ptr<Texture> decal,
                                                          Vector3 position, Quaternion rotation, Color color,
                                                          Vector2 size, float depth, bool addPadding,
                                                          bool cullBack, bool subtract) {
    if (!r) return nullptr;
    PackedRenderer* paint = PaintTexture(r);
    if (!paint) return nullptr;
    Material* m = subtract ? subtractiveProjector.get() : decalProjector.get();
    if (!m) return paint->texture;
    m->SetTexture("_Decal", std::move(decal));
    Color c = color;
    // Padding draws the mark four times, so a partial alpha is shared among the passes: 0.8
    // becomes 0.2 for each. An alpha of exactly 1 stays whole.
    if (addPadding && c.a != 1.0f) c.a /= 4;
    m->SetColor("_BaseColor", c);
    if (cullBack)
        m->EnableKeyword("_BACKFACECULLING");
    else
        m->DisableKeyword("_BACKFACECULLING");

    // The flipped z axis gives points in front of the projector a negative view depth, as the
    // orthographic projection expects.
    const Matrix4x4 view = Matrix4x4::TRS(position, rotation, Vector3(1, 1, -1)).inverse();
    const Matrix4x4 projection = Matrix4x4::Ortho(-size.x, size.x, -size.y, size.y, 0, depth);
    MaterialPropertyBlock block;
    block.SetVector("_DecalMapST", paint->mapST);
    const Vector3 forward = rotation * Vector3::forward();
    block.SetVector("_DecalForward", Vector4(forward.x, forward.y, forward.z, 0));

    std::shared_ptr<Mesh> mesh = MeshOf(r);
    if (!mesh || !Graphics::isAvailable()) return paint->texture;
    const int subMeshes = std::max(1, mesh->subMeshCount());
    const float w = static_cast<float>(paint->texture->width()),
                h = static_cast<float>(paint->texture->height());
    const auto& slots = r->sharedMaterials();
    const Matrix4x4 toWorld = r->transform()->localToWorldMatrix();
    Mesh& near = NearMesh(*paint, *mesh);
    // Only the triangles that reach the projector's box are drawn: a whole slide tile drawn into its
    // paint texture would shade every texel of it for a mark a metre wide.
    const Matrix4x4 toLocal = r->transform()->worldToLocalMatrix();
    // The box is built in the mesh's own space, so the vertices can be compared without
    // transforming each one. Its starting point is the centre of the projector's near face and
    // therefore adds no extra size.
    Bounds box(toLocal.MultiplyPoint3x4(position), Vector3::zero());
    for (float x : {-size.x, size.x})
        for (float y : {-size.y, size.y})
            for (float z : {0.0f, depth})
                box.Encapsulate(toLocal.MultiplyPoint3x4(position + rotation * Vector3(x, y, z)));
    const std::vector<Vector3>& vertices = mesh->vertices();
    Graphics::SetRenderTarget(paint->texture.get());
    Graphics::SetViewProjectionMatrices(view, projection);
    for (int i = 0; i < subMeshes; ++i) {
        std::vector<int> reached;
        // Submesh i wears material slot i; one without a slot or with a material that takes no
        // decals receives no paint.
        if (static_cast<size_t>(i) < slots.size() && IsDecalable(slots[static_cast<size_t>(i)].get())) {
            const std::vector<int>& tris = mesh->GetTriangles(i);
            for (size_t t = 0; t + 2 < tris.size(); t += 3) {
                Bounds tri(vertices[static_cast<size_t>(tris[t])], Vector3::zero());
                tri.Encapsulate(vertices[static_cast<size_t>(tris[t + 1])]);
                tri.Encapsulate(vertices[static_cast<size_t>(tris[t + 2])]);
                // Compares bounding boxes, not exact shapes: a triangle near the projector may be
                // kept needlessly, but one that reaches into it is not lost.
                if (tri.Intersects(box)) reached.insert(reached.end(), {tris[t], tris[t + 1], tris[t + 2]});
            }
        }
        // Must be read before the list is moved away on the next line.
        const bool any = !reached.empty();
        near.SetTriangles(std::move(reached), i, false);
        if (!any) continue;
        if (addPadding) {
            // The passes are shifted by one texel towards each diagonal, so the mark also covers
            // texels just outside the triangles' edges in the paint texture.
            for (Rect vp : {Rect(1, 1, w + 1, h + 1), Rect(-1, -1, w - 1, h - 1), Rect(-1, 1, w - 1, h + 1),
                            Rect(1, -1, w + 1, h - 1)}) {
                Graphics::SetViewport(vp);
                Graphics::DrawMeshNow(near, toWorld, *m, i, &block);
            }
        } else {
            Graphics::SetViewport(Rect(0, 0, w, h));
            Graphics::DrawMeshNow(near, toWorld, *m, i, &block);
        }
    }
    Graphics::SetRenderTarget(nullptr);
    return paint->texture;
}

Mesh& DecalsManager::NearMesh(PackedRenderer& entry, const Mesh& mesh) {
    // The vertex data is copied once and kept with the entry, so a further decal replaces only the
    // triangle lists. A differing vertex count forces a new copy.
    if (!entry.nearMesh || entry.nearMesh->vertexCount() != mesh.vertexCount()) {
        entry.nearMesh = Mesh::Create("Decal Triangles");
        entry.nearMesh->set_vertices(mesh.vertices());
        entry.nearMesh->set_normals(mesh.normals());
        entry.nearMesh->set_uv(mesh.uv());
        entry.nearMesh->set_subMeshCount(std::max(1, mesh.subMeshCount()));
    }
    return *entry.nearMesh;
}

// Takes the texture away from its entry without freeing it, leaving the entry's pointer null and
// the total reduced. Emptying the material slots matters for reuse: a live texture left there
// would make PaintTexture refuse this renderer next time.
std::shared_ptr<RenderTexture> DecalsManager::Detach(PackedRenderer& entry) {
    for (const auto& m : entry.decalableMaterials)
        if (m) m->SetTexture("_DecalColorMap", nullptr);
    if (entry.texture)
        memoryInUsage -= static_cast<float>(entry.texture->width()) *
                         static_cast<float>(entry.texture->height()) * 4.0f / 1000000.0f;
    return std::move(entry.texture);
}

void DecalsManager::Release(PackedRenderer& entry) {
    if (std::shared_ptr<RenderTexture> texture = Detach(entry)) texture->Release();
}

void DecalsManager::ClearDecalMaps() {
    for (PackedRenderer& e : cache_)
        Release(e);
    cache_.clear();
    // Set to exactly zero, which removes rounding left over from the separate subtractions.
    memoryInUsage = 0;
}

void DecalsManager::CleanUp() {
    // Nothing extra is asked for, so this only trims to the budget. A side of 0 matches no
    // texture, as the smallest is 16, so nothing comes back for reuse.
    MakeRoom(0, 0);
}

// Frees textures until the given amount fits in the budget, and returns one of the wanted side if
// such a texture was dropped on the way. Entries whose renderer is gone go first, whatever the
// budget. With a budget of 10 and 4.19 wanted, the oldest entries go until at most 5.81 is in use.
// A request above the budget can empty the cache, and the caller still makes its texture.
std::shared_ptr<RenderTexture> DecalsManager::MakeRoom(float megabytes, int reuseSide) {
    for (PackedRenderer& e : cache_)
        if (!e.renderer) Release(e);
    std::erase_if(cache_, [](const PackedRenderer& e) { return !e.renderer; });
    std::shared_ptr<RenderTexture> reusable;
    while (memoryInUsage > 0 && memoryInUsage + megabytes > memoryBudget && !cache_.empty()) {
        auto oldest = cache_.begin();
        for (auto it = cache_.begin(); it != cache_.end(); ++it)
            if (it->lastUse < oldest->lastUse) oldest = it;
        const bool fits = oldest->texture && oldest->texture->width() == reuseSide &&
                          oldest->texture->height() == reuseSide;
        // Only the first match is kept for reuse. Detach lowers the total as Release does, and
        // PaintTexture adds the size again when it takes the texture over.
        if (!reusable && fits)
            reusable = Detach(*oldest);
        else
            Release(*oldest);
        cache_.erase(oldest);
    }
    return reusable;
}
