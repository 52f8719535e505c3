/*
 * Flattens placed pieces into shared vertex arrays and one index list per sub-mesh. Add
 * accumulates, while Build copies what has been gathered into a new mesh and leaves the assembler
 * unchanged.
 */
#include "game/builders/MeshAssembler.hpp"

using engine::Matrix4x4;
using engine::Vector3;

void MeshAssembler::Add(const engine::Mesh& piece, const Matrix4x4& placement, int subMesh, int bone) {
    if (subMesh < 0) return;
    // A sub-mesh index beyond the current count grows the list, leaving any skipped sub-meshes
    // empty.
    if (static_cast<size_t>(subMesh) >= triangles_.size())
        triangles_.resize(static_cast<size_t>(subMesh) + 1);
    // Taken before appending, so with 24 vertices stored the piece's index 3 becomes 27.
    const int base = static_cast<int>(vertices_.size());
    const auto& v = piece.vertices();
    const auto& n = piece.normals();
    const auto& uv = piece.uv();
    for (size_t i = 0; i < v.size(); ++i) {
        vertices_.push_back(placement.MultiplyPoint3x4(v[i]));
        normals_.push_back(i < n.size() ? placement.MultiplyVector(n[i]).normalized() : Vector3::up());
        uv_.push_back(i < uv.size() ? uv[i] : engine::Vector2());
        engine::BoneWeight w;
        // Boneless pieces still get a bone 0 weight, keeping weights parallel to vertices if
        // another piece is skinned.
        w.boneIndex0 = bone < 0 ? 0 : bone;
        w.weight0 = 1;
        weights_.push_back(w);
    }
    if (bone >= 0) skinned_ = true;
    for (int s = 0; s < piece.subMeshCount(); ++s)
        for (int index : piece.GetTriangles(s))
            triangles_[static_cast<size_t>(subMesh)].push_back(base + index);
}

std::shared_ptr<engine::Mesh> MeshAssembler::Build(const std::string& name) const {
    auto mesh = engine::Mesh::Create(name);
    mesh->set_vertices(vertices_);
    mesh->set_normals(normals_);
    mesh->set_uv(uv_);
    mesh->set_subMeshCount(static_cast<int>(triangles_.size()));
    for (size_t s = 0; s < triangles_.size(); ++s)
        mesh->SetTriangles(triangles_[s], static_cast<int>(s));
    if (skinned_) mesh->set_boneWeights(weights_);
    mesh->RecalculateBounds();
    return mesh;
}
