#pragma once
// Turns a mesh into a cloud of small cubes ("voxels") that together show its shape, so a character can
// lose pieces where it is hit: one voxel per distinct vertex position (the voxels can then follow the
// skinned mesh vertex by vertex), or a regular grid over the mesh's bounds thinned to the cells its
// triangles touch. The voxels are children of the input's transform.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class GameObject;
class Mesh;
class MeshFilter;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

class VoxelMeshGenerator : public engine::Behaviour {
public:
    enum class MeshType { meshRenderer = 0, Skinned = 1 };
    enum class VoxelGenerationType { GridGeneration = 0, VertexGeneration = 1 };

    struct Voxel {
        engine::Ref<engine::GameObject> voxelObject;  // null once removed
        engine::Bounds voxelBounds;                   // world bounds of the cube when it was made
        bool marked = false;                          // a triangle touches it (grid thinning)
        bool disabled = false;                        // shot off
    };

    struct Triangle {
        engine::Vector3 Normal, A, B, C;  // mesh space
        std::array<engine::Vector3, 3> Vertices() const { return {A, B, C}; }
    };

    // The cube copied for every voxel (its renderer's bounds are recorded).
    engine::Ref<engine::GameObject> voxelPrefab;
    float voxelSize = 0.1f;
    MeshType meshType = MeshType::meshRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> inputSkinnedMesh;
    engine::Ref<engine::MeshFilter> inputMesh;
    std::vector<Voxel> voxels;
    // Vertex generation: entry k is the mesh vertex voxel k was made from.
    std::vector<int32_t> vertsIndex;
    std::vector<Triangle> triangles;
    std::vector<engine::Vector3> voxelsPositions;
    VoxelGenerationType generationType = VoxelGenerationType::VertexGeneration;
    int densityX = 1, densityY = 1, densityZ = 1;

    void GenerateVertexVoxels();
    void GenerateVoxelsGrid();
    void CalculateVoxelsGridIntersections();
    // Destroys every voxel at once and empties the lists (vertsIndex stays).
    void ClearVoxels();

    // The triangle's world bounding box (through localToWorld) overlaps the voxel's bounds: a
    // conservative test that keeps every cell of a long diagonal triangle's box.
    static bool IsTriangleIntersectingVoxel(const Triangle& triangle, const engine::Matrix4x4& localToWorld,
                                            const engine::Bounds& voxelBounds);

private:
    // The input's mesh (for a skinned input, its current pose baked) and transform.
    std::shared_ptr<engine::Mesh> InputMesh(engine::Transform*& input);
    Voxel MakeVoxel(engine::Vector3 worldPosition, engine::Transform* parent);
};
