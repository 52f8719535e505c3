#pragma once
// Meshes: vertex arrays, sub-meshes of triangles, bone weights and bind poses for skinning, and blend
// shapes. Meshes are shared through shared_ptr; the data lives on the CPU and is sent to the GPU at the
// next draw after a change. Front faces wind clockwise as seen from the front (left-handed world), so
// RecalculateNormals points each normal at the side the triangle is seen from.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Bounds.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

// Up to four bones per vertex; weights add up to 1.
struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
};

class Mesh {
public:
    std::string name;

    Mesh() = default;
    // A copy of the data (its own GPU buffers).
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();
    static std::shared_ptr<Mesh> Create(std::string name = "Mesh") {
        auto m = std::make_shared<Mesh>();
        m->name = std::move(name);
        return m;
    }

    // Vertex arrays. normals, uv and colors are either empty or as long as vertices.
    const std::vector<Vector3>& vertices() const { return vertices_; }
    void set_vertices(std::vector<Vector3> v);
    // The Set* forms copy into the existing arrays (no allocation when the size holds): per-frame updates.
    void SetVertices(const std::vector<Vector3>& v);
    const std::vector<Vector3>& normals() const { return normals_; }
    void set_normals(std::vector<Vector3> n);
    void SetNormals(const std::vector<Vector3>& n);
    const std::vector<Vector2>& uv() const { return uv_; }
    void set_uv(std::vector<Vector2> uv);
    void SetUVs(int channel, const std::vector<Vector2>& uv);
    const std::vector<Color>& colors() const { return colors_; }
    void set_colors(std::vector<Color> c);
    void SetColors(const std::vector<Color>& c);
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Triangles: every sub-mesh's indices, one after the other; set_triangles makes one sub-mesh.
    std::vector<int> triangles() const;
    void set_triangles(std::vector<int> t);
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void set_subMeshCount(int n);
    void SetTriangles(std::vector<int> t, int subMesh, bool calculateBounds = true);
    const std::vector<int>& GetTriangles(int subMesh) const;
    // Index range of a sub-mesh inside triangles().
    int GetIndexStart(int subMesh) const;
    int GetIndexCount(int subMesh) const;

    const Bounds& bounds() const { return bounds_; }
    void set_bounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();
    // Smooth normals: each vertex gets the normalised sum of its triangles' face normals (weighted by area).
    void RecalculateNormals();
    // Empties everything (keepVertexLayout is accepted for symmetry with callers and ignored).
    void Clear(bool keepVertexLayout = true);

    // Skinning.
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    void set_boneWeights(std::vector<BoneWeight> w);
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
    void set_bindposes(std::vector<Matrix4x4> b);

    // Blend shapes: named sets of per-vertex offsets, each with frames at weights (0..100). A weight
    // between two frames blends them; below the first frame the offsets scale from zero.
    int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    // Frames of one shape must be added in increasing weight; deltaNormals may be empty.
    void AddBlendShapeFrame(const std::string& shapeName, float frameWeight,
                            const std::vector<Vector3>& deltaVertices,
                            const std::vector<Vector3>& deltaNormals = {});
    int GetBlendShapeIndex(std::string_view shapeName) const;  // -1 when missing
    std::string GetBlendShapeName(int index) const;
    int GetBlendShapeFrameCount(int index) const;
    float GetBlendShapeFrameWeight(int index, int frame) const;
    void ClearBlendShapes();
    // Adds shape `index` at `weight` (0..100) to the given arrays (for skinning and baking).
    void ApplyBlendShape(int index, float weight, std::vector<Vector3>& vertices,
                         std::vector<Vector3>* normals) const;

    // In-place editing for meshes rebuilt every frame (particles, lines): fill the arrays (one sub-mesh),
    // then EndEdit. Capacity is kept between frames, so steady-state rebuilds do not allocate.
    struct Arrays {
        std::vector<Vector3>& vertices;
        std::vector<Vector3>& normals;
        std::vector<Vector2>& uv;
        std::vector<Color>& colors;
        std::vector<int>& triangles;
    };
    Arrays BeginEdit();
    void EndEdit(bool recalculateBounds = true);

    // Hints that the mesh changes often (particles, lines, skinning): buffers are updated in place.
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    // Bumped by every change.
    uint32_t version() const { return version_; }

    // Renderer side: binds the vertex array, uploading first if the data changed. False when empty or
    // without a GL context.
    bool BindForDraw();
    // Renderer side, after BindForDraw: per-instance matrices (mat4 model, mat3 normal: 25 floats each)
    // from `buffer` at `byteOffset`, for instanced draws.
    void BindInstances(uint32_t buffer, size_t byteOffset);

private:
    struct BlendShapeFrame {
        float weight;
        std::vector<Vector3> deltaVertices;
        std::vector<Vector3> deltaNormals;
    };
    struct BlendShape {
        std::string name;
        std::vector<BlendShapeFrame> frames;
    };
    void Changed() { ++version_; }
    void Upload();
    void ReleaseGpu();

    std::vector<Vector3> vertices_, normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<int>> subMeshes_;
    Bounds bounds_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    std::vector<BlendShape> blendShapes_;
    bool dynamic_ = false;
    uint32_t version_ = 1;

    // GPU side.
    uint32_t gen_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    uint32_t uploadedVersion_ = 0;
    size_t vboCapacity_ = 0, iboCapacity_ = 0;
    std::vector<int> subMeshStart_;
};

}  // namespace engine
