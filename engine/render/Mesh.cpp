/*
 * Keeps mesh data in CPU arrays and mirrors it into OpenGL buffers when a draw asks for it. Edits
 * to the vertex, triangle, skinning and blend shape data raise a version number; BindForDraw
 * compares it with the version last uploaded and calls Upload when they differ, so several edits
 * between two draws cost one upload. GPU handles are tied to a context generation and are created
 * again when that generation changes. Bounds are kept apart from this: they are computed from the
 * vertices on request and never reach the GPU.
 */
#include "engine/render/Mesh.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/core/Log.hpp"
#include "engine/render/detail/GLDevice.hpp"

namespace engine {
namespace {

// One interleaved vertex: position, normal, uv, RGBA8 colour.
struct GpuVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    uint8_t r, g, b, a;
};
// 12 bytes of position, 12 of normal, 8 of uv and 4 of colour. The attribute stride and the buffer
// sizes rely on there being no padding.
static_assert(sizeof(GpuVertex) == 36);

// Staging storage shared by all meshes, so repeated uploads reuse one allocation. The contents
// mean something only within a single Upload, and two uploads must not overlap.
std::vector<GpuVertex>& ScratchVertices() {
    static std::vector<GpuVertex> v;
    return v;
}
std::vector<uint32_t>& ScratchIndices() {
    static std::vector<uint32_t> i;
    return i;
}

}  // namespace

// The GPU fields are left at their defaults: generation 0 and uploaded version 0 against version
// 1. The copy therefore creates and fills its own buffers at its first draw, and the two meshes
// never delete each other's handles.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices_(o.vertices_),
      normals_(o.normals_),
      uv_(o.uv_),
      colors_(o.colors_),
      subMeshes_(o.subMeshes_),
      bounds_(o.bounds_),
      boneWeights_(o.boneWeights_),
      bindposes_(o.bindposes_),
      blendShapes_(o.blendShapes_),
      dynamic_(o.dynamic_) {}

// Keeps this mesh's own GPU objects and raises its own version instead of copying the other's, so
// the next draw refills the existing buffers with the new data.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    vertices_ = o.vertices_;
    normals_ = o.normals_;
    uv_ = o.uv_;
    colors_ = o.colors_;
    subMeshes_ = o.subMeshes_;
    bounds_ = o.bounds_;
    boneWeights_ = o.boneWeights_;
    bindposes_ = o.bindposes_;
    blendShapes_ = o.blendShapes_;
    dynamic_ = o.dynamic_;
    Changed();
    return *this;
}

Mesh::~Mesh() {
    ReleaseGpu();
}

// Handles are deleted only if they were made under the current generation. Older ones are just
// forgotten, because the same numbers may by now name other objects.
void Mesh::ReleaseGpu() {
    if (gen_ != 0 && gen_ == gl::Generation()) {
        // OpenGL drops the binding of a deleted vertex array by itself, so unbinding through the
        // wrapper first keeps the tracked state in step with the real one.
        if (gl::State().vao == vao_) gl::BindVertexArray(0);
        GLuint vao = vao_, b[2] = {vbo_, ibo_};
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(2, b);
    }
    gen_ = vao_ = vbo_ = ibo_ = 0;
    uploadedVersion_ = 0;
    vboCapacity_ = iboCapacity_ = 0;
}

// Leaves the bounds as they were. Set the triangles afterwards, or call RecalculateBounds, to make
// them fit the new positions.
void Mesh::set_vertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    Changed();
}
void Mesh::set_normals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    Changed();
}
void Mesh::set_uv(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Changed();
}
void Mesh::SetUVs(int channel, const std::vector<Vector2>& uv) {
    if (channel != 0) return;
    uv_ = uv;
    Changed();
}
void Mesh::SetVertices(const std::vector<Vector3>& v) {
    vertices_ = v;
    Changed();
}
void Mesh::SetNormals(const std::vector<Vector3>& n) {
    normals_ = n;
    Changed();
}
void Mesh::SetColors(const std::vector<Color>& c) {
    colors_ = c;
    Changed();
}
void Mesh::set_colors(std::vector<Color> c) {
    colors_ = std::move(c);
    Changed();
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& s : subMeshes_)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

// Drops any other sub-meshes. The bounds come from the vertices present at this moment, so the
// vertices have to be set first.
void Mesh::set_triangles(std::vector<int> t) {
    subMeshes_.assign(1, std::move(t));
    RecalculateBounds();
    Changed();
}

// A negative count acts as 0. Shrinking discards the last sub-meshes with their indices; growing
// appends empty ones.
void Mesh::set_subMeshCount(int n) {
    subMeshes_.resize(static_cast<size_t>(std::max(0, n)));
    Changed();
}

// Grows the list when needed: setting sub-mesh 2 on a mesh with one sub-mesh leaves sub-mesh 1
// empty. A negative index is ignored.
void Mesh::SetTriangles(std::vector<int> t, int subMesh, bool calculateBounds) {
    if (subMesh < 0) return;
    if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(t);
    if (calculateBounds) RecalculateBounds();
    Changed();
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    // Gives out-of-range requests an empty list that outlives the call, since the method returns a
    // reference.
    static const std::vector<int> none;
    return subMesh >= 0 && subMesh < subMeshCount() ? subMeshes_[static_cast<size_t>(subMesh)] : none;
}

// Sums the sizes of the sub-meshes before this one: with sizes 6, 3 and 9, sub-mesh 2 starts at 9.
// An index past the end gives the total, 18, and a negative one gives 0.
int Mesh::GetIndexStart(int subMesh) const {
    int start = 0;
    for (int i = 0; i < subMesh && i < subMeshCount(); ++i)
        start += static_cast<int>(subMeshes_[i].size());
    return start;
}

int Mesh::GetIndexCount(int subMesh) const {
    return static_cast<int>(GetTriangles(subMesh).size());
}

// Covers all vertices, including those no triangle uses. The version is not raised, as bounds are
// not part of the uploaded data.
void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const Vector3& v : vertices_) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    bounds_.SetMinMax(mn, mx);
}

// Vertices shared between triangles, even across sub-meshes, come out smooth. Vertices duplicated
// at the same position are summed separately and keep a hard edge.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    const int count = vertexCount();
    for (const auto& sub : subMeshes_)
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            int a = sub[i], b = sub[i + 1], c = sub[i + 2];
            // A triangle with a bad index is skipped whole, so it can neither read nor write
            // outside the arrays. The loop condition likewise drops one or two leftover indices at
            // the end.
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
            // The cross product's length is twice the area: bigger faces weigh more.
            Vector3 f = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += f;
            n[b] += f;
            n[c] += f;
        }
    for (Vector3& v : n)
        v = v.normalized();
    normals_ = std::move(n);
    Changed();
}

// Leaves no sub-mesh at all, not one empty one. The name, the dynamic hint and the GPU buffers
// stay.
void Mesh::Clear(bool) {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    subMeshes_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    blendShapes_.clear();
    bounds_ = Bounds();
    Changed();
}

// Hands out references to the mesh's own arrays with their previous contents, so the caller clears
// or overwrites them. Changing the sub-mesh count during the edit can invalidate the triangle
// reference. Without EndEdit the version stays the same and the next draw keeps the old upload.
Mesh::Arrays Mesh::BeginEdit() {
    if (subMeshes_.size() != 1) subMeshes_.resize(1);
    return Arrays{vertices_, normals_, uv_, colors_, subMeshes_[0]};
}

void Mesh::EndEdit(bool recalculateBounds) {
    if (recalculateBounds) RecalculateBounds();
    Changed();
}

void Mesh::set_boneWeights(std::vector<BoneWeight> w) {
    boneWeights_ = std::move(w);
    Changed();
}

void Mesh::set_bindposes(std::vector<Matrix4x4> b) {
    bindposes_ = std::move(b);
    Changed();
}

// The vertices must already be set, because the offset counts are checked against them. A call
// that fails a check logs an error and leaves the mesh unchanged.
void Mesh::AddBlendShapeFrame(const std::string& shapeName, float frameWeight,
                              const std::vector<Vector3>& deltaVertices,
                              const std::vector<Vector3>& deltaNormals) {
    if (deltaVertices.size() != vertices_.size()) {
        Log::Error("Mesh '", name, "': blend shape '", shapeName, "' has ", deltaVertices.size(),
                   " offsets for ", vertices_.size(), " vertices");
        return;
    }
    if (!deltaNormals.empty() && deltaNormals.size() != vertices_.size()) {
        Log::Error("Mesh '", name, "': blend shape '", shapeName,
                   "' has a normal offset count that does not match");
        return;
    }
    int index = GetBlendShapeIndex(shapeName);
    if (index < 0) {
        blendShapes_.push_back(BlendShape{shapeName, {}});
        index = blendShapeCount() - 1;
    }
    auto& frames = blendShapes_[static_cast<size_t>(index)].frames;
    // A shape created just above has no frames and cannot fail here, so a rejected frame never
    // leaves an empty shape behind. Strictly rising weights also keep the span between
    // neighbouring frames above zero when blending.
    if (!frames.empty() && frameWeight <= frames.back().weight) {
        Log::Error("Mesh '", name, "': blend shape '", shapeName, "' frames must have increasing weights");
        return;
    }
    frames.push_back(BlendShapeFrame{frameWeight, deltaVertices, deltaNormals});
    Changed();
}

int Mesh::GetBlendShapeIndex(std::string_view shapeName) const {
    for (size_t i = 0; i < blendShapes_.size(); ++i)
        if (blendShapes_[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

std::string Mesh::GetBlendShapeName(int index) const {
    return index >= 0 && index < blendShapeCount() ? blendShapes_[static_cast<size_t>(index)].name
                                                   : std::string();
}

int Mesh::GetBlendShapeFrameCount(int index) const {
    return index >= 0 && index < blendShapeCount()
               ? static_cast<int>(blendShapes_[static_cast<size_t>(index)].frames.size())
               : 0;
}

float Mesh::GetBlendShapeFrameWeight(int index, int frame) const {
    if (frame < 0 || frame >= GetBlendShapeFrameCount(index)) return 0.0f;
    return blendShapes_[static_cast<size_t>(index)].frames[static_cast<size_t>(frame)].weight;
}

void Mesh::ClearBlendShapes() {
    blendShapes_.clear();
    Changed();
}

// Adds to what the arrays already hold, so several shapes can be applied one after another. With
// frames at 50 and 100, weight 75 adds half of each frame, and weight 25 adds half of the first.
void Mesh::ApplyBlendShape(int index, float weight, std::vector<Vector3>& verts,
                           std::vector<Vector3>* norms) const {
    if (index < 0 || index >= blendShapeCount() || weight == 0.0f) return;
    const auto& frames = blendShapes_[static_cast<size_t>(index)].frames;
    if (frames.empty()) return;
    // Find the two frames around the weight; below the first frame, blend from no offset.
    const BlendShapeFrame* lo = nullptr;
    const BlendShapeFrame* hi = &frames[0];
    float loW = 0.0f;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Weights rise, so the last match is the closest frame at or below the weight. No next
        // frame leaves hi null, which marks the end of the shape.
        if (frames[i].weight <= weight) {
            lo = &frames[i];
            loW = frames[i].weight;
            hi = i + 1 < frames.size() ? &frames[i + 1] : nullptr;
        }
    }
    auto add = [&](const BlendShapeFrame* f, float k) {
        if (!f || k == 0.0f) return;
        // The caller's arrays may differ in length from the stored offsets, so only the common
        // part is touched.
        size_t n = std::min(verts.size(), f->deltaVertices.size());
        for (size_t i = 0; i < n; ++i)
            verts[i] += f->deltaVertices[i] * k;
        if (norms && !f->deltaNormals.empty()) {
            size_t m = std::min(norms->size(), f->deltaNormals.size());
            for (size_t i = 0; i < m; ++i)
                (*norms)[i] += f->deltaNormals[i] * k;
        }
    };
    // For a last frame at 100, weight 150 gives a factor of 1.5. A last frame at weight 0 cannot
    // be scaled by division and is added once in full.
    if (!hi) {
        // At or past the last frame: its offsets, scaled on beyond its weight.
        add(lo, lo->weight != 0.0f ? weight / lo->weight : 1.0f);
        return;
    }
    float span = hi->weight - loW;
    // Without a lower frame, loW is 0, so a first frame at weight 0 or below has no positive span;
    // it is then applied in full.
    float t = span > 0.0f ? (weight - loW) / span : 1.0f;
    add(lo, 1.0f - t);
    add(hi, t);
}

bool Mesh::BindForDraw() {
    if (!gl::Available() || vertices_.empty()) return false;
    // First draw, or the context generation changed: the old handles are replaced without being
    // deleted, and the zeroed capacities and version force a complete upload below.
    if (gen_ != gl::Generation()) {
        gen_ = gl::Generation();
        GLuint vao = 0, b[2] = {0, 0};
        glGenVertexArrays(1, &vao);
        glGenBuffers(2, b);
        vao_ = vao;
        vbo_ = b[0];
        ibo_ = b[1];
        vboCapacity_ = iboCapacity_ = 0;
        uploadedVersion_ = 0;
        // The vertex array must be bound first, since it records the element buffer and the
        // attribute layout. Each attribute pointer in turn captures the array buffer bound at that
        // moment.
        gl::BindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const GLsizei stride = sizeof(GpuVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, px)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, u)));
        glEnableVertexAttribArray(3);
        // GL_TRUE maps each colour byte from 0..255 to 0..1 in the shader.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, r)));
    } else {
        gl::BindVertexArray(vao_);
    }
    if (uploadedVersion_ != version_) Upload();
    return true;
}

// Writes into the vertex array that is currently bound, hence the need for BindForDraw first. Each
// instance takes 100 bytes: the model matrix as four columns at bytes 0 to 63 for locations 4 to
// 7, then the normal matrix as three columns at 64 to 99 for locations 8 to 10. Instance 2 starts
// at byteOffset + 200.
void Mesh::BindInstances(uint32_t buffer, size_t byteOffset) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = 25 * sizeof(float);
    for (int i = 0; i < 4; ++i) {
        const GLuint loc = static_cast<GLuint>(4 + i);
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(byteOffset + i * 16));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(loc, 1);
    }
    for (int i = 0; i < 3; ++i) {
        const GLuint loc = static_cast<GLuint>(8 + i);
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(byteOffset + 64 + i * 12));
        glVertexAttribDivisor(loc, 1);
    }
}

void Mesh::Upload() {
    auto& verts = ScratchVertices();
    const size_t n = vertices_.size();
    verts.resize(n);
    // An optional array counts only when its length matches the vertices exactly. Otherwise its
    // default is used throughout: normal up, uv zero, colour white.
    const bool hasN = normals_.size() == n, hasUV = uv_.size() == n, hasC = colors_.size() == n;
    for (size_t i = 0; i < n; ++i) {
        GpuVertex& g = verts[i];
        g.px = vertices_[i].x;
        g.py = vertices_[i].y;
        g.pz = vertices_[i].z;
        Vector3 nn = hasN ? normals_[i] : Vector3(0, 1, 0);
        g.nx = nn.x;
        g.ny = nn.y;
        g.nz = nn.z;
        g.u = hasUV ? uv_[i].x : 0.0f;
        g.v = hasUV ? uv_[i].y : 0.0f;
        Color32 c = hasC ? Color32(colors_[i]) : Color32(255, 255, 255, 255);
        g.r = c.r;
        g.g = c.g;
        g.b = c.b;
        g.a = c.a;
    }
    auto& idx = ScratchIndices();
    idx.clear();
    subMeshStart_.clear();
    // Sub-meshes are packed back to back in the order GetIndexStart assumes. Out-of-range indices
    // become 0, so the GPU never fetches past the vertex buffer and the index counts stay the
    // same.
    for (const auto& s : subMeshes_) {
        subMeshStart_.push_back(static_cast<int>(idx.size()));
        for (int i : s)
            idx.push_back(i >= 0 && static_cast<size_t>(i) < n ? static_cast<uint32_t>(i) : 0u);
    }
    const GLenum usage = dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    const size_t vbytes = n * sizeof(GpuVertex), ibytes = idx.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A static mesh gets storage of the exact size at each upload. A dynamic one reallocates only
    // when it outgrows its buffer, with half as much again in reserve: 1000 vertices need 36000
    // bytes and reserve 54000, enough for 1500.
    if (vbytes > vboCapacity_ || !dynamic_) {
        vboCapacity_ = dynamic_ ? vbytes + vbytes / 2 : vbytes;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, usage);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), verts.data());
    // The element buffer belongs to the bound vertex array.
    if (ibytes > iboCapacity_ || !dynamic_) {
        iboCapacity_ = dynamic_ ? ibytes + ibytes / 2 : ibytes;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(iboCapacity_, 4)),
                     nullptr, usage);
    }
    // Relies on this mesh's vertex array being bound, which BindForDraw ensures before calling
    // Upload.
    if (ibytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), idx.data());
    uploadedVersion_ = version_;
}

}  // namespace engine
