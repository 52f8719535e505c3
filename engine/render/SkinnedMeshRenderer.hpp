#pragma once
// A mesh deformed by bones (bone i moves the vertices weighted to it by bones[i]'s world matrix times the
// mesh's bind pose i) and by blend shapes. Skinning runs on the CPU once per rendered frame while visible,
// and on demand for BakeMesh.
#include <memory>
#include <vector>

#include "engine/core/Transform.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    // Bones in the order of the mesh's bind poses and bone indices. Without bones the mesh is drawn at
    // this renderer's transform with only its blend shapes applied.
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer& o);

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void set_sharedMesh(std::shared_ptr<Mesh> m);

    // Weight of blend shape `index` (0..100; the shape's frames give its full weight).
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);

    // The current pose into `out`, in this renderer's local space (scale included).
    void BakeMesh(Mesh& out);

    bool ComputeWorldBounds(Bounds& out) override;
    void CollectDraws(DrawSink& sink, const Camera& camera) override;
    void PrepareFrame() override;

private:
    bool Skin(std::vector<Vector3>& verts, std::vector<Vector3>& normals);
    std::shared_ptr<Mesh> mesh_;
    std::vector<float> weights_;
    std::shared_ptr<Mesh> skinned_;  // the drawn pose
    bool poseDirty_ = true;
    uint32_t lastPoseKey_ = 0;
    uint32_t lastMeshVersion_ = 0;
    std::vector<Vector3> scratchVerts_, scratchNormals_;
    std::vector<Matrix4x4> scratchBones_;
    Bounds poseBounds_;
};

}  // namespace engine
