#pragma once
// Renderers: components that put something on screen. A renderer draws while it is enabled and its
// object is active, for every camera whose cullingMask holds its object's layer and whose view its
// bounds touch. Materials are per sub-mesh; material() gives this renderer its own copy of a material,
// sharedMaterial() the one it shares.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {

class Camera;

// Renderer side: where a renderer hands its draws for one camera.
class DrawSink {
public:
    virtual void Draw(Mesh& mesh, int subMesh, Material* material, const Matrix4x4& model) = 0;

protected:
    ~DrawSink() = default;
};

class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& o);
    ~Renderer() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    // Drawn by at least one camera in the last rendered frame.
    bool isVisible() const { return visible_; }

    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void set_sharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void set_sharedMaterials(std::vector<std::shared_ptr<Material>> m);
    // This renderer's own copy of its first material, made on first call (later calls return the same).
    std::shared_ptr<Material> material();
    void set_material(std::shared_ptr<Material> m) { set_sharedMaterial(std::move(m)); }
    // Own copies of every material, as material() does for the first.
    std::vector<std::shared_ptr<Material>> materials();
    void set_materials(std::vector<std::shared_ptr<Material>> m) { set_sharedMaterials(std::move(m)); }

    // Values that override the materials' for this renderer only; an empty block removes the override.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

    // World-space bounds of what it draws (empty at the object's position when it draws nothing).
    Bounds bounds();
    // Ties between transparent objects of one queue: higher draws later (on top).
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Renderer side. Once per rendered frame before the cameras (skinning, particle meshes).
    virtual void PrepareFrame() {}
    // World bounds of what it draws; false when there is nothing to draw.
    virtual bool ComputeWorldBounds(Bounds& out) = 0;
    virtual void CollectDraws(DrawSink& sink, const Camera& camera) = 0;
    void MarkVisible(bool v) { visible_ = v; }
    int registryIndex() const { return registryIndex_; }
    uint64_t serial() const { return serial_; }

protected:
    // Helper for ComputeWorldBounds: local bounds through a matrix.
    static Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);
    void DrawMeshWithMaterials(DrawSink& sink, Mesh& mesh, const Matrix4x4& model);

private:
    friend class RenderRegistry;
    friend class Graphics;
    void UpdateRegistration();
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> ownsMaterial_;
    MaterialPropertyBlock block_;
    bool enabled_ = true;
    bool visible_ = false;
    int registryIndex_ = -1;
    uint64_t serial_ = 0;
    uint32_t preparedFrame_ = 0;
};

// Holds the mesh that a MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter& o) : Component(o), mesh_(o.mesh_) {}

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void set_sharedMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        ownsMesh_ = false;
    }
    // This filter's own copy of its mesh, made on first call.
    std::shared_ptr<Mesh> mesh();
    void set_mesh(std::shared_ptr<Mesh> m) { set_sharedMesh(std::move(m)); }

private:
    std::shared_ptr<Mesh> mesh_;
    bool ownsMesh_ = false;
};

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& o) : Renderer(o) {}

    bool ComputeWorldBounds(Bounds& out) override;
    void CollectDraws(DrawSink& sink, const Camera& camera) override;

private:
    Mesh* FindMesh();
    Ref<MeshFilter> filter_;
    uint32_t boundsTransformVersion_ = 0, boundsMeshVersion_ = 0;
    const Mesh* boundsMesh_ = nullptr;
    Bounds cachedBounds_;
};

}  // namespace engine
