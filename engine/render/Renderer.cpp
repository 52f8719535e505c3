/*
 * Keeps the process-wide lists of live renderers, cameras and lights, and carries the parts that
 * renderers share: registration, material slots, bounds and mesh draws. Enabling, disabling or
 * destroying a renderer leads to RenderRegistry::Add or Remove, which keep each listed renderer's
 * registryIndex_ equal to its place in the list. Mesh renderers find their mesh through a
 * MeshFilter, cache its world bounds and pass one draw per material to a DrawSink. Material and
 * mesh getters copy shared data on first request, tracked by ownership flags.
 */
#include "engine/render/Renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/render/RenderRegistry.hpp"

namespace engine {
namespace {
struct RegistryState {
    std::vector<Renderer*> renderers;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    // Starts at 1 because a serial_ of 0 marks a renderer that has not been given one yet.
    uint64_t serial = 1;
    // Starts at 1 while a new renderer's preparedFrame_ is 0, so the two differ from the outset.
    uint32_t frame = 1;
};
RegistryState& RS() {
    static RegistryState s;
    return s;
}
}  // namespace

// ---- RenderRegistry --------------------------------------------------------------------------------

const std::vector<Renderer*>& RenderRegistry::renderers() {
    return RS().renderers;
}

void RenderRegistry::Add(Renderer* r) {
    // An index of -1 means not listed, so a repeated Add neither duplicates the entry nor changes
    // its place.
    if (r->registryIndex_ >= 0) return;
    r->registryIndex_ = static_cast<int>(RS().renderers.size());
    RS().renderers.push_back(r);
}

void RenderRegistry::Remove(Renderer* r) {
    int i = r->registryIndex_;
    if (i < 0) return;
    auto& list = RS().renderers;
    // Keep the order: draw order of equal sort keys follows it, and pictures must repeat exactly.
    list.erase(list.begin() + i);
    // Those after the gap moved down by one: removing index 1 of 4 gives the old entries 2 and 3
    // the indices 1 and 2.
    for (size_t k = static_cast<size_t>(i); k < list.size(); ++k)
        list[k]->registryIndex_ = static_cast<int>(k);
    r->registryIndex_ = -1;
}

uint64_t RenderRegistry::NextSerial() {
    return RS().serial++;
}
// Callers get the list itself to edit; renderers are handed out const because their stored indices
// must change along with the list.
std::vector<Camera*>& RenderRegistry::cameras() {
    return RS().cameras;
}
std::vector<Light*>& RenderRegistry::lights() {
    return RS().lights;
}
uint32_t RenderRegistry::frame() {
    return RS().frame;
}
void RenderRegistry::AdvanceFrame() {
    ++RS().frame;
}

// ---- Renderer --------------------------------------------------------------------------------------

Renderer::Renderer(const Renderer& o)
    : Component(o),
      sortingOrder(o.sortingOrder),
      materials_(o.materials_),
      ownsMaterial_(o.materials_.size(), false),
      block_(o.block_),
      enabled_(o.enabled_) {}

Renderer::~Renderer() {
    // Without this the registry would keep a dangling pointer; it does nothing when the renderer
    // is not listed.
    RenderRegistry::Remove(this);
}

void Renderer::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    UpdateRegistration();
}

void Renderer::OnEnable() {
    UpdateRegistration();
}
void Renderer::OnDisable() {
    RenderRegistry::Remove(this);
}

// Brings the registry in line with the current state, whichever condition changed. On an inactive
// object, enabling just stores the flag, and OnEnable registers the renderer later.
void Renderer::UpdateRegistration() {
    GameObject* go = gameObject();
    const bool live = enabled_ && go && go->activeInHierarchy() && !IsDestroyPending();
    if (live) {
        // Given once, on first going live, and kept afterwards; the list position, by contrast, is
        // new after each re-registration.
        if (serial_ == 0) serial_ = RenderRegistry::NextSerial();
        RenderRegistry::Add(this);
    } else {
        RenderRegistry::Remove(this);
    }
}

void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        ownsMaterial_.push_back(false);
    } else {
        // Only slot 0 changes, and clearing its flag makes the next material() call copy the new
        // material instead of handing it out as this renderer's own.
        materials_[0] = std::move(m);
        ownsMaterial_[0] = false;
    }
}

void Renderer::set_sharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    ownsMaterial_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty()) return nullptr;
    // A null slot stays null and unowned, so a material assigned there later is still copied on
    // request.
    if (!ownsMaterial_[0] && materials_[0]) {
        materials_[0] = Material::Instantiate(*materials_[0]);
        ownsMaterial_[0] = true;
    }
    return materials_[0];
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i)
        if (!ownsMaterial_[i] && materials_[i]) {
            materials_[i] = Material::Instantiate(*materials_[i]);
            ownsMaterial_[i] = true;
        }
    // The vector is a copy but its pointers are the slots' own: editing a material affects this
    // renderer, replacing an element does not.
    return materials_;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
}

Bounds Renderer::bounds() {
    Bounds b;
    if (!ComputeWorldBounds(b)) b = Bounds(transform() ? transform()->position() : Vector3(), Vector3());
    return b;
}

Bounds Renderer::TransformBounds(const Bounds& local, const Matrix4x4& m) {
    // The box of the transformed box: centre moves, extents grow by the absolute matrix.
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents;
    // Absolute values keep the extents positive under rotation or mirroring. A quarter turn about
    // z takes extents (2, 1, 0) to (1, 2, 0).
    Vector3 ext(std::abs(m(0, 0)) * e.x + std::abs(m(0, 1)) * e.y + std::abs(m(0, 2)) * e.z,
                std::abs(m(1, 0)) * e.x + std::abs(m(1, 1)) * e.y + std::abs(m(1, 2)) * e.z,
                std::abs(m(2, 0)) * e.x + std::abs(m(2, 1)) * e.y + std::abs(m(2, 2)) * e.z);
    Bounds b;
    b.center = c;
    b.extents = ext;
    return b;
}

void Renderer::DrawMeshWithMaterials(DrawSink& sink, Mesh& mesh, const Matrix4x4& model) {
    // With 2 sub-meshes and 3 materials, the third material draws sub-mesh 1 again; with 3
    // sub-meshes and 1 material, just sub-mesh 0 is drawn. Null materials draw nothing, and a mesh
    // without sub-meshes is skipped so that index -1 never reaches the sink.
    const int subs = mesh.subMeshCount();
    const int mats = static_cast<int>(materials_.size());
    for (int i = 0; i < subs && i < mats; ++i)
        if (materials_[i]) sink.Draw(mesh, i, materials_[i].get(), model);
    // Extra materials draw the last sub-mesh again (an outline or overlay pass).
    for (int i = subs; i < mats && subs > 0; ++i)
        if (materials_[i]) sink.Draw(mesh, subs - 1, materials_[i].get(), model);
}

// ---- MeshFilter ------------------------------------------------------------------------------------

std::shared_ptr<Mesh> MeshFilter::mesh() {
    // The copy replaces the shared mesh in this filter, so a MeshRenderer that uses it draws the
    // copy from then on, and later calls return the same one.
    if (!ownsMesh_ && mesh_) {
        auto copy = std::make_shared<Mesh>(*mesh_);
        copy->name = mesh_->name + " Instance";
        mesh_ = std::move(copy);
        ownsMesh_ = true;
    }
    return mesh_;
}

// ---- MeshRenderer ----------------------------------------------------------------------------------

Mesh* MeshRenderer::FindMesh() {
    // The component lookup runs only while the cached reference yields null. The result is a raw
    // pointer that the filter's shared_ptr owns, so don't keep it past a mesh change.
    MeshFilter* f = filter_.get();
    if (!f) {
        f = GetComponent<MeshFilter>();
        filter_ = f;
    }
    return f ? f->sharedMesh().get() : nullptr;
}

bool MeshRenderer::ComputeWorldBounds(Bounds& out) {
    Mesh* m = FindMesh();
    if (!m || m->vertexCount() == 0) return false;
    const Transform* t = transform();
    uint32_t tv = t->version();
    // Moving the object, editing the mesh or swapping it each breaks one of these matches.
    // boundsMesh_ starts null, so the first call computes the box.
    if (m != boundsMesh_ || tv != boundsTransformVersion_ || m->version() != boundsMeshVersion_) {
        cachedBounds_ = TransformBounds(m->bounds(), t->localToWorldMatrix());
        boundsMesh_ = m;
        boundsTransformVersion_ = tv;
        boundsMeshVersion_ = m->version();
    }
    out = cachedBounds_;
    return true;
}

void MeshRenderer::CollectDraws(DrawSink& sink, const Camera&) {
    Mesh* m = FindMesh();
    if (!m) return;
    DrawMeshWithMaterials(sink, *m, transform()->localToWorldMatrix());
}

}  // namespace engine
