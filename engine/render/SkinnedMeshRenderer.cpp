/*
 * Poses a mesh on the CPU and hands the result to the renderer. Skin starts from the shared mesh,
 * adds the blend shapes, then blends the bone matrices, leaving vertices in this renderer's local
 * space. ComputeWorldBounds runs it when the pose has changed and keeps the result in skinned_;
 * CollectDraws submits that mesh as it stands, so the bounds have to be computed first. BakeMesh
 * takes the same pose into a caller's mesh without touching skinned_.
 */
#include "engine/render/SkinnedMeshRenderer.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"

namespace engine {

// skinned_ is not copied, so the copy builds its own drawn mesh at its first ComputeWorldBounds
// instead of sharing one. Both keep following the same bones.
SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& o)
    : Renderer(o), bones(o.bones), rootBone(o.rootBone), mesh_(o.mesh_), weights_(o.weights_) {}

void SkinnedMeshRenderer::set_sharedMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    // Weights belong to one mesh's blend shapes, so a new mesh starts with all of them at zero.
    weights_.assign(mesh_ ? static_cast<size_t>(mesh_->blendShapeCount()) : 0, 0.0f);
    skinned_.reset();
    poseDirty_ = true;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    return index >= 0 && index < static_cast<int>(weights_.size()) ? weights_[static_cast<size_t>(index)]
                                                                   : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (!mesh_ || index < 0 || index >= mesh_->blendShapeCount()) return;
    if (weights_.size() < static_cast<size_t>(mesh_->blendShapeCount()))
        weights_.resize(static_cast<size_t>(mesh_->blendShapeCount()), 0.0f);
    // Setting an unchanged weight leaves the pose clean, so it costs no new skinning.
    if (weights_[static_cast<size_t>(index)] == weight) return;
    weights_[static_cast<size_t>(index)] = weight;
    poseDirty_ = true;
}

// Returns false only when there is no mesh or it has no vertices. Normals are deformed only if
// there is one for each vertex.
bool SkinnedMeshRenderer::Skin(std::vector<Vector3>& verts, std::vector<Vector3>& normals) {
    if (!mesh_ || mesh_->vertexCount() == 0) return false;
    verts = mesh_->vertices();
    normals = mesh_->normals();
    const bool hasNormals = normals.size() == verts.size();
    for (size_t i = 0; i < weights_.size(); ++i)
        if (weights_[i] != 0.0f)
            mesh_->ApplyBlendShape(static_cast<int>(i), weights_[i], verts, hasNormals ? &normals : nullptr);

    const auto& bw = mesh_->boneWeights();
    // Without one bone weight entry per vertex the blend-shaped vertices are already the final
    // result.
    if (bones.empty() || bw.size() != verts.size()) return true;
    // Bone i takes a vertex from the bind pose to the bone's current place, then into our local space.
    const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    const auto& bind = mesh_->bindposes();
    scratchBones_.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        Transform* b = bones[i].get();
        // A missing bone takes this renderer's own matrix, which cancels against toLocal and
        // leaves just the bind pose matrix.
        Matrix4x4 world = b ? b->localToWorldMatrix() : transform()->localToWorldMatrix();
        scratchBones_[i] = toLocal * world * (i < bind.size() ? bind[i] : Matrix4x4::identity());
    }
    const int nb = static_cast<int>(scratchBones_.size());
    auto bone = [&](int idx) -> const Matrix4x4& {
        static const Matrix4x4 id;
        return idx >= 0 && idx < nb ? scratchBones_[static_cast<size_t>(idx)] : id;
    };
    for (size_t v = 0; v < verts.size(); ++v) {
        const BoneWeight& w = bw[v];
        const int idx[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float wt[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        Vector3 p, n;
        float total = 0;
        for (int k = 0; k < 4; ++k) {
            if (wt[k] == 0.0f) continue;
            const Matrix4x4& m = bone(idx[k]);
            p += m.MultiplyPoint3x4(verts[v]) * wt[k];
            if (hasNormals) n += m.MultiplyVector(normals[v]) * wt[k];
            total += wt[k];
        }
        if (total <= 0.0f) continue;  // unweighted vertices stay in the bind pose
        // Dividing by the sum makes up for weights that don't add to 1: with 0.5 and 0.25 the
        // summed position is divided by 0.75.
        verts[v] = p / total;
        if (hasNormals) normals[v] = n.normalized();
    }
    return true;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    std::vector<Vector3> verts, normals;
    if (!Skin(verts, normals)) {
        out.Clear();
        return;
    }
    out.Clear();
    out.set_vertices(std::move(verts));
    out.set_normals(std::move(normals));
    out.set_uv(mesh_->uv());
    out.set_colors(mesh_->colors());
    out.set_subMeshCount(mesh_->subMeshCount());
    for (int i = 0; i < mesh_->subMeshCount(); ++i)
        out.SetTriangles(mesh_->GetTriangles(i), i, false);
    out.RecalculateBounds();
}

void SkinnedMeshRenderer::PrepareFrame() {}

bool SkinnedMeshRenderer::ComputeWorldBounds(Bounds& out) {
    if (!mesh_ || mesh_->vertexCount() == 0) return false;
    // The pose changes when a bone, this transform, a weight or the mesh changed.
    uint32_t key = mesh_->version() * 2654435761u + transform()->version();
    for (const auto& b : bones)
        key = key * 31u + (b ? b->version() : 7u);
    if (!skinned_ || poseDirty_ || key != lastPoseKey_ || mesh_->version() != lastMeshVersion_) {
        if (!skinned_) {
            skinned_ = Mesh::Create(mesh_->name + " (Skinned)");
            skinned_->MarkDynamic();
        }
        // UVs, colours and triangles don't depend on the pose, so they are copied again only for a
        // changed mesh; a moved bone replaces just vertices and normals.
        if (mesh_->version() != lastMeshVersion_ || skinned_->subMeshCount() != mesh_->subMeshCount()) {
            skinned_->Clear();
            skinned_->SetUVs(0, mesh_->uv());
            skinned_->SetColors(mesh_->colors());
            skinned_->set_subMeshCount(mesh_->subMeshCount());
            for (int i = 0; i < mesh_->subMeshCount(); ++i)
                skinned_->SetTriangles(mesh_->GetTriangles(i), i, false);
            lastMeshVersion_ = mesh_->version();
        }
        Skin(scratchVerts_, scratchNormals_);
        skinned_->SetVertices(scratchVerts_);
        skinned_->SetNormals(scratchNormals_);
        skinned_->RecalculateBounds();
        lastPoseKey_ = key;
        poseDirty_ = false;
    }
    // The skinned vertices are local, so their box still needs this transform to reach world
    // space.
    out = TransformBounds(skinned_->bounds(), transform()->localToWorldMatrix());
    return true;
}

void SkinnedMeshRenderer::CollectDraws(DrawSink& sink, const Camera&) {
    if (skinned_) DrawMeshWithMaterials(sink, *skinned_, transform()->localToWorldMatrix());
}

}  // namespace engine
