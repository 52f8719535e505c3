#pragma once
// Builds one mesh out of placed primitives: each piece goes into a sub-mesh (one material each) and,
// for skinned meshes, is weighted fully to one bone. Keeps the look low-poly and the draw count low.
#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.hpp"
#include "engine/render/Mesh.hpp"

class MeshAssembler {
public:
    explicit MeshAssembler(int subMeshes = 1) : triangles_(static_cast<size_t>(subMeshes)) {}

    // Appends `piece` moved by `placement` into sub-mesh `subMesh`, weighted to `bone` (-1: no bones).
    void Add(const engine::Mesh& piece, const engine::Matrix4x4& placement, int subMesh = 0, int bone = -1);
    std::shared_ptr<engine::Mesh> Build(const std::string& name) const;
    bool empty() const { return vertices_.empty(); }

private:
    std::vector<engine::Vector3> vertices_, normals_;
    std::vector<engine::Vector2> uv_;
    std::vector<engine::BoneWeight> weights_;
    std::vector<std::vector<int>> triangles_;
    bool skinned_ = false;
};
