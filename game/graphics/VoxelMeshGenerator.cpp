/*
 * Builds cubes from a mesh, either one per distinct vertex position or on a grid that a second
 * call thins. Both generators destroy the previous cubes, fetch the input's mesh and transform,
 * and make each cube through one shared helper. The grid path also stores the mesh's triangles,
 * which CalculateVoxelsGridIntersections then tests against the bounds recorded with each cube.
 * That call therefore belongs after GenerateVoxelsGrid, with the input not moved in between.
 */
#include "game/graphics/VoxelMeshGenerator.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

using namespace engine;

// Clears `input` first, so a missing source gives null for both results. A skinned input yields a
// fresh mesh on each call, while a plain one yields the shared mesh itself, which callers must not
// change.
std::shared_ptr<Mesh> VoxelMeshGenerator::InputMesh(Transform*& input) {
    input = nullptr;
    if (meshType == MeshType::Skinned) {
        if (!inputSkinnedMesh) return nullptr;
        input = inputSkinnedMesh->transform();
        auto baked = std::make_shared<Mesh>();
        inputSkinnedMesh->BakeMesh(*baked);
        return baked;
    }
    if (!inputMesh) return nullptr;
    input = inputMesh->transform();
    return inputMesh->sharedMesh();
}

VoxelMeshGenerator::Voxel VoxelMeshGenerator::MakeVoxel(Vector3 worldPosition, Transform* parent) {
    Voxel v;
    GameObject* go = Instantiate(voxelPrefab.get(), worldPosition, Quaternion::identity(), nullptr);
    // Scaled before parenting, and parented with the world pose kept, so that voxelSize is meant
    // in world units whatever the input's scale.
    go->transform()->set_localScale(Vector3::one() * voxelSize);
    go->transform()->SetParent(parent, true);
    v.voxelObject = go;
    // Read last, once size and place are final; the grid thinning relies on these bounds.
    if (Renderer* r = go->GetComponent<Renderer>()) v.voxelBounds = r->bounds();
    return v;
}

void VoxelMeshGenerator::ClearVoxels() {
    if (voxels.empty()) return;
    // Destroyed at once and not at the end of the frame, so old and new cubes do not exist side by
    // side.
    for (Voxel& v : voxels)
        if (v.voxelObject) Object::DestroyImmediate(v.voxelObject.get());
    voxels.clear();
    triangles.clear();
    voxelsPositions.clear();
}

void VoxelMeshGenerator::GenerateVertexVoxels() {
    ClearVoxels();
    Transform* input = nullptr;
    std::shared_ptr<Mesh> mesh = InputMesh(input);
    voxels.clear();
    voxelsPositions.clear();
    // ClearVoxels leaves this list alone, so it is emptied here to stay parallel to the new
    // voxels.
    vertsIndex.clear();
    if (!mesh || !input || !voxelPrefab) return;
    const std::vector<Vector3>& vertices = mesh->vertices();
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vector3 p = input->TransformPoint(vertices[i]);
        // Exact equality: vertices that share a position (seams, hard edges) get one voxel.
        const bool taken = std::any_of(voxelsPositions.begin(), voxelsPositions.end(), [&](const Vector3& q) {
            return q.x == p.x && q.y == p.y && q.z == p.z;
        });
        if (taken) continue;
        // The three lists grow together, which is what makes entry k of each speak of the same
        // voxel.
        voxels.push_back(MakeVoxel(p, input));
        vertsIndex.push_back(static_cast<int32_t>(i));
        voxelsPositions.push_back(p);
    }
    Log::Info("voxels count: " + std::to_string(voxels.size()));
}

void VoxelMeshGenerator::GenerateVoxelsGrid() {
    ClearVoxels();
    Transform* input = nullptr;
    std::shared_ptr<Mesh> mesh = InputMesh(input);
    voxels.clear();
    if (!mesh || !input || !voxelPrefab) return;
    const Bounds b = mesh->bounds();
    const Vector3 m = b.min(), M = b.max(), s = input->localScale();
    const Vector3 origin = input->TransformPoint(m);
    // A density below 1 counts as 1, which also keeps the divisions below from dividing by zero.
    const int dx = std::max(1, densityX), dy = std::max(1, densityY), dz = std::max(1, densityZ);
    // Offsets along the world axes: the input's rotation is not applied to them.
    for (int ix = 0; ix <= dx; ++ix)
        for (int iy = 0; iy <= dy; ++iy)
            for (int iz = 0; iz <= dz; ++iz) {
                // Both ends are included, so an axis has density + 1 cubes: a scaled extent of 2
                // with density 4 puts them at 0, 0.5, 1, 1.5 and 2. Densities 4, 2 and 1 make 5 *
                // 3 * 2 = 30 cubes.
                const Vector3 offset(s.x * (M.x - m.x) / static_cast<float>(dx) * static_cast<float>(ix),
                                     s.y * (M.y - m.y) / static_cast<float>(dy) * static_cast<float>(iy),
                                     s.z * (M.z - m.z) / static_cast<float>(dz) * static_cast<float>(iz));
                voxels.push_back(MakeVoxel(origin + offset, input));
            }
    triangles.clear();
    const std::vector<int> tris = mesh->triangles();
    const std::vector<Vector3>& verts = mesh->vertices();
    const std::vector<Vector3>& normals = mesh->normals();
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const size_t i0 = static_cast<size_t>(tris[t]), i1 = static_cast<size_t>(tris[t + 1]),
                     i2 = static_cast<size_t>(tris[t + 2]);
        Triangle tri;
        tri.A = verts[i0];
        tri.B = verts[i1];
        tri.C = verts[i2];
        // Averaged only when there is one normal per vertex; the mean is not brought back to unit
        // length.
        if (normals.size() == verts.size()) tri.Normal = (normals[i0] + normals[i1] + normals[i2]) / 3.0f;
        triangles.push_back(tri);
    }
}

bool VoxelMeshGenerator::IsTriangleIntersectingVoxel(const Triangle& triangle, const Matrix4x4& localToWorld,
                                                     const Bounds& voxelBounds) {
    // Starts as a box of no size at A, so that only the triangle's own corners widen it.
    Bounds box(localToWorld.MultiplyPoint3x4(triangle.A), Vector3::zero());
    box.Encapsulate(localToWorld.MultiplyPoint3x4(triangle.B));
    box.Encapsulate(localToWorld.MultiplyPoint3x4(triangle.C));
    return box.Intersects(voxelBounds);
}

void VoxelMeshGenerator::CalculateVoxelsGridIntersections() {
    Transform* input = meshType == MeshType::Skinned
                           ? (inputSkinnedMesh ? inputSkinnedMesh->transform() : nullptr)
                           : (inputMesh ? inputMesh->transform() : nullptr);
    // The triangles are kept in mesh space and brought to world space here, to be compared with
    // the cubes' world bounds.
    const Matrix4x4 toWorld = input ? input->localToWorldMatrix() : Matrix4x4::identity();
    for (Voxel& v : voxels)
        for (const Triangle& t : triangles)
            if (IsTriangleIntersectingVoxel(t, toWorld, v.voxelBounds)) {
                v.marked = true;
                // One touching triangle is enough to keep the cube.
                break;
            }
    // With an empty triangle list nothing gets marked, so cubes not marked earlier are all
    // destroyed.
    for (Voxel& v : voxels)
        if (!v.marked && v.voxelObject) Object::DestroyImmediate(v.voxelObject.get());
    // Relies on a Ref reading as null once its object is destroyed. Erasing shifts the remaining
    // entries, so indices into voxels taken before this call no longer hold.
    std::erase_if(voxels, [](const Voxel& v) { return !v.voxelObject; });
}
