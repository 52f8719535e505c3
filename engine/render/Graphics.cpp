/*
 * Draws the frame. RenderFrame runs from a frame hook once a context exists: it sets the shared
 * shader values, calls RenderCamera for each enabled camera in depth order, serves captures and
 * runs the overlay passes. RenderCamera culls the renderers, lets the rest fill the Collector with
 * DrawItems, sorts these and hands them to Execute, which issues the GL calls. Lists, counters and
 * GL objects sit in one GraphicsState reused from frame to frame. DrawMeshNow and
 * ExecuteCommandBuffer skip culling and sorting and draw at once.
 */
#include "engine/render/Graphics.hpp"
#include "engine/core/Statics.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "engine/core/FrameHooks.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/CommandBuffer.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderRegistry.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/ShaderProgram.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/detail/GLDevice.hpp"

namespace engine {
namespace {

// Property ids of the values the renderer itself sets, looked up once.
struct Ids {
    int matrixV = Shader::PropertyToID("_MatrixV");
    int matrixP = Shader::PropertyToID("_MatrixP");
    int matrixVP = Shader::PropertyToID("_MatrixVP");
    int matrixInvVP = Shader::PropertyToID("_MatrixInvVP");
    int cameraPos = Shader::PropertyToID("_WorldSpaceCameraPos");
    int screenParams = Shader::PropertyToID("_ScreenParams");
    int time = Shader::PropertyToID("_Time");
    int lightDir = Shader::PropertyToID("_LightDir");
    int lightColor = Shader::PropertyToID("_LightColor");
    int ambient = Shader::PropertyToID("_AmbientColor");
    int fogColor = Shader::PropertyToID("_FogColor");
    int fogParams = Shader::PropertyToID("_FogParams");
    int skyTop = Shader::PropertyToID("_SkyTopColor");
    int skyHorizon = Shader::PropertyToID("_SkyHorizonColor");
    int skyBottom = Shader::PropertyToID("_SkyBottomColor");
};
const Ids& I() {
    static Ids ids;
    return ids;
}

// Holds plain pointers, so an item is good only while its mesh, material and property block live;
// RenderCamera empties the lists before each camera fills them.
struct DrawItem {
    Mesh* mesh;
    int subMesh;
    Material* material;
    Shader::Program* program;
    const MaterialPropertyBlock* block;
    int queue;
    int sortingOrder;
    // Distance along the camera's forward axis, filled in for transparent items; opaque ones keep
    // 0.
    float depth;
    uint64_t serial;
    Matrix4x4 model;
};

// Within a queue, equal programs, then materials, then meshes end up side by side, so Execute
// changes little state and PrepareInstancing finds its runs. Depth plays no part. The renderer's
// serial settles ties between renderers, which keeps their order steady from frame to frame.
bool OpaqueBefore(const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.program->serial != b.program->serial) return a.program->serial < b.program->serial;
    if (a.material->id() != b.material->id()) return a.material->id() < b.material->id();
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
    return a.serial < b.serial;
}

// Draws that can go out as one instanced draw: same program, material, mesh and sub-mesh, no overrides.
bool SameBatch(const DrawItem& a, const DrawItem& b) {
    return a.program == b.program && a.material == b.material && a.mesh == b.mesh && a.subMesh == b.subMesh &&
           !a.block && !b.block;
}
constexpr int kMinInstances = 2;
constexpr size_t kInstanceFloats = 25;

// Blending needs what lies behind drawn first, but sortingOrder outranks distance: within a queue,
// an item of order 1 at depth 10 is drawn after one of order 0 at depth 2, and so over it.
bool TransparentBefore(const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;  // far first
    return a.serial < b.serial;
}

// A point p is on the inner side when Dot(n, p) + d >= 0.
struct Plane {
    Vector3 n;
    float d;
};

struct Frustum {
    Plane planes[6];
    void FromMatrix(const Matrix4x4& m) {
        // Rows of the view-projection matrix combine into the six clip planes (Gribb and Hartmann).
        Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
        Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i) {
            Vector3 n(p[i].x, p[i].y, p[i].z);
            float len = n.magnitude();
            if (len < 1e-12f) len = 1;
            planes[i] = Plane{n / len, p[i].w / len};
        }
    }
    bool Intersects(const Bounds& b) const {
        for (const Plane& pl : planes) {
            // r is how far the box reaches along the normal. For n = (1, 0, 0), d = 5 and a centre
            // at x = -7, the signed distance is -2: extents of 1 put the box outside, extents of 3
            // keep it. A box near a corner of the frustum can pass without being visible, which
            // costs a draw but loses nothing.
            float r = b.extents.x * std::abs(pl.n.x) + b.extents.y * std::abs(pl.n.y) +
                      b.extents.z * std::abs(pl.n.z);
            if (Vector3::Dot(pl.n, b.center) + pl.d < -r) return false;
        }
        return true;
    }
};

class Collector final : public DrawSink {
public:
    std::vector<DrawItem> opaque, transparent;
    Renderer* renderer = nullptr;
    Vector3 cameraPos, cameraForward;
    void Draw(Mesh& mesh, int subMesh, Material* material, const Matrix4x4& model) override {
        if (!material || !material->shader() || subMesh < 0 || subMesh >= mesh.subMeshCount()) return;
        if (mesh.GetIndexCount(subMesh) == 0) return;
        Shader::Program* prog = material->shader()->GetProgram(material->keywordMask());
        if (!prog) return;
        DrawItem item{&mesh,
                      subMesh,
                      material,
                      prog,
                      renderer && renderer->HasPropertyBlock() ? &renderer->propertyBlock() : nullptr,
                      material->renderQueue(),
                      renderer ? renderer->sortingOrder : 0,
                      0.0f,
                      renderer ? renderer->serial() : 0,
                      model};
        // Queues up to and including AlphaTest + 50 are sorted by state; later ones are drawn from
        // back to front.
        if (item.queue > RenderQueue::AlphaTest + 50) {
            Vector3 c = model.MultiplyPoint3x4(mesh.bounds().center);
            // Measured along the view direction, not in a straight line: with the camera at the
            // origin facing +z, a centre at (3, 0, 4) has depth 4, not 5.
            item.depth = Vector3::Dot(c - cameraPos, cameraForward);
            transparent.push_back(item);
        } else {
            opaque.push_back(item);
        }
    }
};

struct GraphicsState {
    // The last finished frame's counts; `building` collects the current ones and is copied here at
    // the end of RenderFrame, so stats() does not return a half-counted frame.
    Graphics::FrameStats stats;
    Graphics::FrameStats building;
    Collector collector;
    std::vector<Camera*> cameras;
    struct Overlay {
        int id;
        int order;
        std::function<void()> fn;
    };
    std::vector<Overlay> overlays;
    std::vector<Overlay> addedWhileDrawing;  // passes added by a pass join after the current frame
    bool drawingOverlays = false;
    bool inFrame = false;
    int nextOverlayId = 1;
    int renderHook = 0;
    std::shared_ptr<Material> skyMaterial;
    struct Capture {
        int divisor;
        Graphics::CaptureCallback done;
    };
    std::vector<Capture> captures;
    std::shared_ptr<RenderTexture> captureTarget;
    bool scissor = false;
    // Instanced runs of the opaque list: length at the run's first item (0 elsewhere) and data offset.
    std::vector<int> runLength;
    std::vector<size_t> runOffset;
    std::vector<float> instanceData;
    gl::Name instanceVbo;
    size_t instanceCapacity = 0;
    bool fenceFrames = false;    // offscreen surfaces: see FenceFrame
    GLsync lastFrame = nullptr;  // the fence after the frame before
    int unflushedTriangles = 0;  // drawn since the last flush (see FlushInParts)
};
GraphicsState& GS() {
    static GraphicsState s;
    return s;
}

// The casts carry numbers over unchanged, so the values in ShaderDesc have to line up with those
// of gl::Blend, gl::Cull and gl::Depth.
void ApplyShaderState(const Shader& s) {
    const ShaderDesc& d = s.desc();
    gl::SetBlend(static_cast<gl::Blend>(d.blend));
    gl::SetCull(static_cast<gl::Cull>(d.cull));
    gl::SetDepth(static_cast<gl::Depth>(d.zTest), d.zWrite);
}

void SetCameraGlobals(const Matrix4x4& view, const Matrix4x4& proj, int targetW, int targetH) {
    const Ids& ids = I();
    Matrix4x4 vp = proj * view;
    Shader::SetGlobalMatrix(ids.matrixV, view);
    Shader::SetGlobalMatrix(ids.matrixP, proj);
    Shader::SetGlobalMatrix(ids.matrixVP, vp);
    Shader::SetGlobalMatrix(ids.matrixInvVP, vp.inverse());
    // Taken from the view matrix, not from a Camera, so it also fits matrices a caller supplies
    // through SetViewProjectionMatrices.
    Vector3 eye = view.inverse().GetPosition();
    Shader::SetGlobalVector(ids.cameraPos, Vector4(eye, 1.0f));
    // At least 1, since both are divided by below. A target of 800 by 600 gives (800, 600,
    // 1.00125, 1.00167).
    float w = static_cast<float>(std::max(1, targetW)), h = static_cast<float>(std::max(1, targetH));
    Shader::SetGlobalVector(ids.screenParams, Vector4(w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h));
}

void SetFrameGlobals() {
    const Ids& ids = I();
    float t = Time::time();
    // At t = 10 the shader sees (0.5, 10, 20, 30).
    Shader::SetGlobalVector(ids.time, Vector4(t / 20.0f, t, t * 2.0f, t * 3.0f));
    Light* sun = Light::main();
    if (sun && sun->transform()) {
        // The transform's forward is the way the light travels; shaders get the opposite, the
        // direction towards it.
        Vector3 toLight = -sun->transform()->forward();
        Shader::SetGlobalVector(ids.lightDir, Vector4(toLight.normalized(), 0.0f));
        Color c = sun->color * sun->intensity;
        Shader::SetGlobalColor(ids.lightColor, c);
    } else {
        // Without a light the colour is black, yet the direction is still a unit vector, so a
        // shader that normalises it does not divide by zero.
        Shader::SetGlobalVector(ids.lightDir, Vector4(0, 1, 0, 0));
        Shader::SetGlobalColor(ids.lightColor, Color(0, 0, 0, 1));
    }
    Shader::SetGlobalColor(ids.ambient, RenderSettings::ambientLight);
    Shader::SetGlobalColor(ids.fogColor, RenderSettings::fogColor);
    Shader::SetGlobalVector(ids.fogParams,
                            Vector4(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                                    RenderSettings::fog ? 1.0f : 0.0f, 0.0f));
    Shader::SetGlobalColor(ids.skyTop, RenderSettings::skyTopColor);
    Shader::SetGlobalColor(ids.skyHorizon, RenderSettings::skyHorizonColor);
    Shader::SetGlobalColor(ids.skyBottom, RenderSettings::skyBottomColor);
}

void DrawSky() {
    auto& gs = GS();
    if (!gs.skyMaterial) gs.skyMaterial = Material::Create("Flume/Sky");
    if (!gs.skyMaterial) return;
    Shader::Program* p = gs.skyMaterial->shader()->GetProgram(0);
    if (!p) return;
    gl::UseProgram(p->id);
    ApplyShaderState(*gs.skyMaterial->shader());
    p->ApplyProperties(&gs.skyMaterial->sheet(), nullptr);
    gl::BindVertexArray(gl::FullscreenVao());
    if (!Graphics::skipDrawCalls) glDrawArrays(GL_TRIANGLES, 0, 3);
    ++gs.building.drawCalls;
}

// glClear ignores the viewport but obeys the scissor, so a camera covering part of the target must
// set its scissor first, as RenderCamera does.
void Clear(bool depth, bool color, Color c, float depthValue) {
    if (!depth && !color) return;
    GLbitfield bits = 0;
    if (color) {
        glClearColor(c.r, c.g, c.b, c.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // Clearing depth needs depth writes on.
        gl::SetDepth(gl::Depth::LessEqual, true);
        gl::ClearDepth(depthValue);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(bits);
}

void SetScissorRaw(std::optional<Rect> r) {
    auto& gs = GS();
    if (r) {
        if (!gs.scissor) glEnable(GL_SCISSOR_TEST);
        gs.scissor = true;
        // A negative size is raised to 0, as glScissor rejects it with an error; an empty
        // rectangle lets nothing through.
        glScissor(static_cast<GLint>(std::lround(r->x)), static_cast<GLint>(std::lround(r->y)),
                  static_cast<GLsizei>(std::max(0L, std::lround(r->width))),
                  static_cast<GLsizei>(std::max(0L, std::lround(r->height))));
    } else if (gs.scissor) {
        glDisable(GL_SCISSOR_TEST);
        gs.scissor = false;
    }
}

// Offscreen, a frame waits for the one before it to be rasterised before it draws (see FenceFrame), so the
// rasteriser would idle while the frame is built. Sending a frame's draws on in parts of a few thousand
// triangles lets it rasterise the first parts while the rest are built (faster, and the driver's bins
// smaller).
constexpr int kFlushTriangles = 5000;
void FlushInParts(int triangles) {
    auto& gs = GS();
    if (!gs.fenceFrames || Graphics::skipDrawCalls) return;
    gs.unflushedTriangles += triangles;
    if (gs.unflushedTriangles < kFlushTriangles) return;
    gs.unflushedTriangles = 0;
    glFlush();
}

// Finds the runs of identical draws and sends all their per-instance matrices in one upload.
void PrepareInstancing(const std::vector<DrawItem>& items) {
    auto& gs = GS();
    const size_t n = items.size();
    gs.runLength.assign(n, 0);
    gs.runOffset.assign(n, 0);
    gs.instanceData.clear();
    // Relies on the list being sorted, since only neighbours are compared. For A A A B C C with
    // instancing shaders, runLength becomes 3 0 0 0 2 0: B is alone and drawn the ordinary way.
    // The run of C starts at byte 3 * 25 * 4 = 300.
    for (size_t i = 0; i < n;) {
        size_t j = i;
        while (j + 1 < n && SameBatch(items[i], items[j + 1]))
            ++j;
        const size_t len = j - i + 1;
        if (len >= static_cast<size_t>(kMinInstances) && items[i].program->shader->supportsInstancing()) {
            gs.runLength[i] = static_cast<int>(len);
            gs.runOffset[i] = gs.instanceData.size() * sizeof(float);
            for (size_t k = i; k <= j; ++k) {
                const float* m = items[k].model.m;
                // Each instance takes 16 floats of model matrix and 9 of normal matrix, 100 bytes
                // in all; Mesh::BindInstances has to read the same layout.
                gs.instanceData.insert(gs.instanceData.end(), m, m + 16);
                float nm[9];
                NormalMatrixOf(items[k].model, nm);
                gs.instanceData.insert(gs.instanceData.end(), nm, nm + 9);
            }
        }
        i = j + 1;
    }
    if (gs.instanceData.empty()) return;
    // After a context change the old buffer is gone; capacity 0 then makes sure the new one gets
    // storage before glBufferSubData writes to it.
    if (!gs.instanceVbo.Valid()) {
        gs.instanceVbo.gen = gl::Generation();
        glGenBuffers(1, &gs.instanceVbo.id);
        gs.instanceCapacity = 0;
    }
    const size_t bytes = gs.instanceData.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, gs.instanceVbo.id);
    if (bytes > gs.instanceCapacity) {
        // Half as much again is allocated, so a slowly growing scene does not reallocate each
        // frame: 1000 bytes reserve 1500.
        gs.instanceCapacity = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gs.instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), gs.instanceData.data());
}

// Runs sorted draws, changing program, material and mesh only when they differ from the previous draw;
// runs of identical draws go out as one instanced draw when `instancing` is on.
void Execute(const std::vector<DrawItem>& items, Graphics::FrameStats& st, bool instancing) {
    auto& gs = GS();
    if (instancing) PrepareInstancing(items);
    // What this call has bound so far. It starts empty, as other code may have bound something
    // else since the last call, so the first draw sets everything.
    const Shader::Program* program = nullptr;
    const Material* material = nullptr;
    uint32_t materialVersion = 0;
    bool blockApplied = false;
    Mesh* mesh = nullptr;
    auto bind = [&](const Shader::Program* p, const Material* m) {
        if (p != program) {
            program = p;
            gl::UseProgram(p->id);
            ApplyShaderState(*p->shader);
            // Properties are uniforms of a program, so a new program needs the material applied
            // even if it is the same material.
            material = nullptr;
            ++st.programChanges;
        }
        // After a property block the program still holds its overrides, so the material is applied
        // again to replace them. The version catches a material whose values changed while it
        // stayed bound.
        if (m != material || blockApplied || m->version() != materialVersion) {
            material = m;
            materialVersion = m->version();
            p->ApplyProperties(&m->sheet(), nullptr);
            blockApplied = false;
            ++st.materialChanges;
        }
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        const int run = instancing ? gs.runLength[i] : 0;
        if (run > 0) {
            Shader::Program* ip =
                it.program->shader->GetProgram(it.material->keywordMask() | Shader::kInstancedVariant);
            // If the instanced variant is missing or the mesh cannot be bound, control falls
            // through and this item is drawn alone; the rest of the run has length 0 and follows
            // the same way.
            if (ip && it.mesh->BindForDraw()) {
                bind(ip, it.material);
                mesh = it.mesh;
                mesh->BindInstances(gs.instanceVbo.id, gs.runOffset[i]);
                const int count = mesh->GetIndexCount(it.subMesh);
                // Indices are 32 bits wide and GL wants a byte offset: a sub-mesh starting at
                // index 300 begins at byte 1200.
                const size_t start = static_cast<size_t>(mesh->GetIndexStart(it.subMesh));
                if (!Graphics::skipDrawCalls)
                    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                            reinterpret_cast<void*>(start * sizeof(uint32_t)), run);
                ++st.drawCalls;
                st.triangles += count / 3 * run;
                FlushInParts(count / 3 * run);
                // One less than the run, as the loop adds 1: from item 4, a run of 3 goes on at
                // item 7.
                i += static_cast<size_t>(run) - 1;
                continue;
            }
        }
        bind(it.program, it.material);
        // Goes on top of the material's values, so bind has to come first.
        if (it.block && !it.block->isEmpty()) {
            program->ApplyOverrides(it.block->sheet());
            blockApplied = true;
        }
        if (it.mesh != mesh) {
            if (!it.mesh->BindForDraw()) {
                // Forgets the mesh so that the next item binds its own instead of drawing with an
                // unknown one.
                mesh = nullptr;
                continue;
            }
            mesh = it.mesh;
        }
        program->SetObjectMatrices(it.model);
        const int count = mesh->GetIndexCount(it.subMesh);
        const size_t start = static_cast<size_t>(mesh->GetIndexStart(it.subMesh));
        if (!Graphics::skipDrawCalls)
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(start * sizeof(uint32_t)));
        ++st.drawCalls;
        st.triangles += count / 3;
        FlushInParts(count / 3);
    }
}

// Grows the bounds by the curved-world offset at their depth, so bent objects are not culled.
Bounds BendBounds(const Bounds& b, const Matrix4x4& view, float bend) {
    if (bend == 0.0f) return b;
    float r = b.extents.magnitude();
    // View space looks down -z, so -z is the depth. Adding the radius takes the far side of the
    // box, where the bend is strongest; a box wholly behind the camera gets 0.
    float d = std::max(0.0f, -view.MultiplyPoint3x4(b.center).z + r);
    float lift = -bend * CurvedWorld::kScale * d * d;
    Bounds out = b;
    // Half goes to the centre and half to the extents, so the box covers both the flat and the
    // bent place. With lift = -2, a box from y = -1 to 1 becomes -3 to 1.
    out.center.y += lift * 0.5f;
    out.extents.y += std::abs(lift) * 0.5f;
    return out;
}

// For draws captured with no camera; made when first needed and let go with the scenes, so no object
// outlives a reset of the process (and the ids start again from the same place).
std::unique_ptr<Camera>& FallbackSlot() {
    static std::unique_ptr<Camera> cam;
    return cam;
}

Camera* FallbackCamera() {
    std::unique_ptr<Camera>& cam = FallbackSlot();
    if (!cam) cam = std::make_unique<Camera>();
    return cam.get();
}

[[maybe_unused]] const bool registeredFallback =
    Statics::Add("Graphics fallback camera", Statics::Order::Scenes, [] { FallbackSlot().reset(); });

// Captures the draws of one sub-mesh of one renderer (command buffers).
class SubMeshCapture final : public DrawSink {
public:
    int wanted = 0;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    Matrix4x4 model;
    void Draw(Mesh& m, int subMesh, Material* mat, const Matrix4x4& mdl) override {
        // The first match wins; a non-null mesh marks it as found, and stays null when the
        // renderer offers no such sub-mesh.
        if (mesh || subMesh != wanted) return;
        mesh = &m;
        material = mat;
        model = mdl;
    }
};

}  // namespace

bool Graphics::isAvailable() {
    return gl::Available();
}
const Graphics::FrameStats& Graphics::stats() {
    return GS().stats;
}

void Graphics::OnContextCreated() {
    auto& gs = GS();
    // The check keeps a second call from adding a second hook, which would draw each frame twice.
    if (gs.renderHook == 0) gs.renderHook = FrameHooks::Add(FrameHooks::Phase::Render, [] { RenderFrame(); });
    gs.fenceFrames = GraphicsContext::videoDriver() == "offscreen";
}

// Has to run while the context is still current, since it deletes GL objects. With the hook gone,
// frames stop until OnContextCreated adds it again.
void Graphics::OnContextDestroyed() {
    auto& gs = GS();
    if (gs.renderHook) FrameHooks::Remove(gs.renderHook);
    gs.renderHook = 0;
    gs.scissor = false;
    if (gs.lastFrame) glDeleteSync(gs.lastFrame);
    gs.lastFrame = nullptr;
    if (gs.instanceVbo.Valid()) glDeleteBuffers(1, &gs.instanceVbo.id);
    gs.instanceVbo.Forget();
}

namespace {
void InsertOverlay(GraphicsState::Overlay o) {
    auto& list = GS().overlays;
    // upper_bound places a pass after those of equal order, so they run in the order they were
    // added: with orders 0, 10, 10, a new 10 goes last and a new 5 goes second.
    auto at = std::upper_bound(list.begin(), list.end(), o.order,
                               [](int order, const GraphicsState::Overlay& e) { return order < e.order; });
    list.insert(at, std::move(o));
}
}  // namespace

int Graphics::AddOverlayPass(std::function<void()> pass, int order) {
    auto& gs = GS();
    int id = gs.nextOverlayId++;
    GraphicsState::Overlay o{id, order, std::move(pass)};
    // Inserting into the list while it runs could move the function being called, so the pass
    // waits in a second list.
    if (gs.drawingOverlays)
        gs.addedWhileDrawing.push_back(std::move(o));
    else
        InsertOverlay(std::move(o));
    return id;
}

void Graphics::RemoveOverlayPass(int id) {
    auto& gs = GS();
    std::erase_if(gs.addedWhileDrawing, [id](const GraphicsState::Overlay& o) { return o.id == id; });
    for (auto& o : gs.overlays)
        if (o.id == id) {
            // While the passes run, the entry stays (emptied) so the list does not move under them.
            if (gs.drawingOverlays)
                o.fn = nullptr;
            else
                std::erase_if(gs.overlays, [id](const GraphicsState::Overlay& e) { return e.id == id; });
            // Must leave at once: the erase has invalidated the loop's iterators.
            return;
        }
}

void Graphics::RenderCamera(Camera& cam) {
    if (!gl::Available()) return;
    auto& gs = GS();
    if (!gs.inFrame) {
        // A camera drawn on request between frames (a capture): bring the frame's state up to date first.
        RenderRegistry::AdvanceFrame();
        gl::InvalidateState();
        SetFrameGlobals();
        gs.inFrame = true;
        RenderCamera(cam);
        gs.inFrame = false;
        gl::BindTarget(nullptr);
        return;
    }
    // RenderFrame zeroes these counts when it starts, so cameras drawn between frames do not show
    // up in stats().
    auto& st = gs.building;
    RenderTexture* target = cam.targetTexture.get();
    gl::BindTarget(target);
    const int tw = gl::TargetWidth(), th = gl::TargetHeight();
    Rect pr = cam.pixelRect();
    const int vx = static_cast<int>(std::lround(pr.x)), vy = static_cast<int>(std::lround(pr.y));
    const int vw = static_cast<int>(std::lround(pr.width)), vh = static_cast<int>(std::lround(pr.height));
    if (vw <= 0 || vh <= 0) return;
    ++st.cameras;
    gl::SetViewport(vx, vy, vw, vh);
    // The viewport does not hold back glClear. A camera on the left 640 pixels of a 1280-wide
    // target therefore gets a scissor, or its clear would wipe the right half too.
    const bool partial = vx != 0 || vy != 0 || vw != tw || vh != th;
    SetScissorRaw(partial ? std::optional<Rect>(Rect(static_cast<float>(vx), static_cast<float>(vy),
                                                     static_cast<float>(vw), static_cast<float>(vh)))
                          : std::nullopt);

    const Matrix4x4 view = cam.worldToCameraMatrix();
    const Matrix4x4 proj = cam.projectionMatrix();
    SetCameraGlobals(view, proj, tw, th);

    switch (cam.clearFlags) {
        case Camera::ClearFlags::Skybox:
            Clear(true, true, RenderSettings::skyHorizonColor, 1.0f);
            DrawSky();
            break;
        case Camera::ClearFlags::SolidColor:
            Clear(true, true, cam.backgroundColor, 1.0f);
            break;
        case Camera::ClearFlags::Depth:
            // Keeps the colours already there, so this camera draws over the ones before it.
            Clear(true, false, Color(), 1.0f);
            break;
        case Camera::ClearFlags::Nothing:
            break;
    }

    Frustum frustum;
    frustum.FromMatrix(proj * view);
    const float bend = CurvedWorld::bendY();
    Collector& col = gs.collector;
    col.opaque.clear();
    col.transparent.clear();
    col.cameraPos = cam.transform() ? cam.transform()->position() : Vector3();
    col.cameraForward = cam.transform() ? cam.transform()->forward() : Vector3::forward();
    const uint32_t frame = RenderRegistry::frame();
    const auto& renderers = RenderRegistry::renderers();
    for (size_t i = 0; i < renderers.size(); ++i) {
        Renderer* r = renderers[i];
        GameObject* go = r->gameObject();
        if (!go || r->IsDestroyPending()) continue;
        if (!(cam.cullingMask & (1u << go->layer()))) continue;
        Bounds b;
        if (!r->ComputeWorldBounds(b)) continue;
        if (!frustum.Intersects(BendBounds(b, view, bend))) {
            ++st.culledRenderers;
            continue;
        }
        ++st.visibleRenderers;
        r->MarkVisible(true);
        // Several cameras may see the same renderer; the frame number lets PrepareFrame run once a
        // frame.
        if (r->preparedFrame_ != frame) {
            r->preparedFrame_ = frame;
            r->PrepareFrame();
        }
        // Collector::Draw reads the property block, sorting order and serial from here, so it must
        // be set before CollectDraws.
        col.renderer = r;
        r->CollectDraws(col, cam);
    }
    col.renderer = nullptr;
    std::sort(col.opaque.begin(), col.opaque.end(), OpaqueBefore);
    std::sort(col.transparent.begin(), col.transparent.end(), TransparentBefore);
    // Opaque draws go first so that transparent ones blend over a finished picture and can be
    // tested against its depth. The transparent list is sent one by one in its sorted order.
    Execute(col.opaque, st, true);
    Execute(col.transparent, st, false);
    SetScissorRaw(std::nullopt);
}

// Only queues the request; the next RenderFrame serves it after the cameras and before the
// overlays. True means queued: `done` is not called if the small target or the reading back fails.
// A divisor of 4 turns 1280 by 720 into 320 by 180, and values under 1 count as 1.
bool Graphics::RequestCameraCapture(int divisor, CaptureCallback done) {
    if (!gl::Available() || !done) return false;
    GS().captures.push_back({std::max(1, divisor), std::move(done)});
    return true;
}

namespace {

// Shrinks the screen into a small target with a filtered blit (the GPU averages, the bus carries only the
// small copy) and reads that back; the screen stays bound for the overlay passes.
void CaptureCameras() {
    auto& gs = GS();
    std::vector<GraphicsState::Capture> captures;
    // Taken out of the shared list first, so a callback that asks for another capture queues it
    // for the next frame instead of changing the list being walked.
    captures.swap(gs.captures);
    std::vector<Color32> pixels;
    for (GraphicsState::Capture& c : captures) {
        const int w = std::max(1, Screen::width() / c.divisor);
        const int h = std::max(1, Screen::height() / c.divisor);
        if (!gs.captureTarget || gs.captureTarget->width() != w || gs.captureTarget->height() != h)
            gs.captureTarget = RenderTexture::Create(w, h, 0);
        const GLuint fbo = gs.captureTarget->NativeFramebuffer();
        if (fbo == 0) continue;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::ScreenFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        glBlitFramebuffer(0, 0, Screen::width(), Screen::height(), 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        gl::BindTarget(nullptr);
        if (!gs.captureTarget->ReadPixels(pixels)) continue;
        c.done(pixels, w, h);
    }
    // Reading back and the callbacks may have changed the binding, and the overlays need the
    // screen and its full viewport.
    gl::BindTarget(nullptr);
    gl::SetViewport(0, 0, Screen::width(), Screen::height());
}

}  // namespace

void Graphics::RenderFrame() {
    if (!gl::Available()) return;
    auto& gs = GS();
    // Offscreen, the frame before this one has been rasterising while the game updated; it finishes before
    // this one starts to go out (see FenceFrame).
    if (gs.fenceFrames && gs.lastFrame) {
        // The timeout is in nanoseconds, 10 seconds here, so a stuck driver cannot hold this wait
        // for good. The flush bit makes sure the fence has been sent, or it might not be
        // signalled.
        glClientWaitSync(gs.lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, 10'000'000'000ull);
        glDeleteSync(gs.lastFrame);
        gs.lastFrame = nullptr;
    }
    const auto t0 = std::chrono::steady_clock::now();
    gs.building = FrameStats{};
    gs.inFrame = true;
    RenderRegistry::AdvanceFrame();
    // Code outside the renderer may have changed GL state since the last frame, so the cache
    // starts over.
    gl::InvalidateState();
    SetFrameGlobals();
    // Cleared for all before the cameras run; each camera then sets it for what it sees, so being
    // seen by one is enough.
    for (Renderer* r : RenderRegistry::renderers())
        r->MarkVisible(false);

    gs.cameras.clear();
    for (Camera* c : RenderRegistry::cameras())
        if (c->isActiveAndEnabled()) gs.cameras.push_back(c);
    // Stable, so cameras of equal depth draw in registry order. The copy leaves the registry's own
    // list unsorted.
    std::stable_sort(gs.cameras.begin(), gs.cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    bool screenDrawn = false;
    for (Camera* c : gs.cameras) {
        if (!c->targetTexture) screenDrawn = true;
        RenderCamera(*c);
    }

    gl::BindTarget(nullptr);
    gl::SetViewport(0, 0, Screen::width(), Screen::height());
    // If no camera draws to the screen, it would keep an old picture under the overlays.
    if (!screenDrawn) Clear(true, true, Color(0, 0, 0, 1), 1.0f);
    if (!gs.captures.empty()) CaptureCameras();
    if (!gs.overlays.empty()) {
        // Otherwise the scene's depth could hide the overlays.
        Clear(true, false, Color(), 1.0f);
        Matrix4x4 ortho = Matrix4x4::Ortho(0, static_cast<float>(Screen::width()), 0,
                                           static_cast<float>(Screen::height()), -1000, 1000);
        SetCameraGlobals(Matrix4x4::identity(), ortho, Screen::width(), Screen::height());
        gs.drawingOverlays = true;
        for (size_t i = 0; i < gs.overlays.size(); ++i)
            if (gs.overlays[i].fn) gs.overlays[i].fn();
        gs.drawingOverlays = false;
        // Drops the passes that RemoveOverlayPass emptied during the loop; only now may the list
        // change.
        std::erase_if(gs.overlays, [](const GraphicsState::Overlay& o) { return !o.fn; });
        for (auto& o : gs.addedWhileDrawing)
            InsertOverlay(std::move(o));
        gs.addedWhileDrawing.clear();
        SetScissorRaw(std::nullopt);
        gl::BindTarget(nullptr);
    }
    gs.inFrame = false;
    gs.building.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    gs.stats = gs.building;
    if (gs.fenceFrames) FenceFrame();
}

void Graphics::FenceFrame() {
    // Nothing presents an offscreen frame, so nothing makes the driver catch up: frames would queue (with
    // their buffers) as fast as they are built. The next frame waits for this fence before it draws, so
    // this frame rasterises while the game updates, yet the driver never holds two frames' binned
    // triangles at once, and the memory stays flat however many frames a run draws.
    auto& gs = GS();
    if (gs.lastFrame) {
        glClientWaitSync(gs.lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, 10'000'000'000ull);
        glDeleteSync(gs.lastFrame);
    }
    gs.lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    gs.unflushedTriangles = 0;
    glFlush();
}

void Graphics::SetRenderTarget(RenderTexture* rt) {
    if (!gl::Available()) return;
    gl::BindTarget(rt);
    // BindTarget leaves the viewport as it was for the old target.
    gl::SetViewport(0, 0, gl::TargetWidth(), gl::TargetHeight());
}

void Graphics::SetViewport(Rect r) {
    if (!gl::Available()) return;
    gl::SetViewport(static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                    static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height)));
}

void Graphics::SetScissor(std::optional<Rect> r) {
    if (gl::Available()) SetScissorRaw(r);
}

// Works without a context too, as it only stores shader values; the size then comes from the
// screen.
void Graphics::SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection) {
    SetCameraGlobals(view, projection, gl::Available() ? gl::TargetWidth() : Screen::width(),
                     gl::Available() ? gl::TargetHeight() : Screen::height());
}

void Graphics::ClearRenderTarget(bool clearDepth, bool clearColor, Color color, float depth) {
    if (gl::Available()) Clear(clearDepth, clearColor, color, depth);
}

// Draws at once with the target, viewport and camera matrices in force. Only the draw-call count
// goes up, not the triangle count.
void Graphics::DrawMeshNow(Mesh& mesh, const Matrix4x4& matrix, Material& material, int subMesh,
                           const MaterialPropertyBlock* properties) {
    if (!gl::Available() || !material.shader()) return;
    if (subMesh < 0 || subMesh >= mesh.subMeshCount() || mesh.GetIndexCount(subMesh) == 0) return;
    Shader::Program* p = material.shader()->GetProgram(material.keywordMask());
    if (!p || !mesh.BindForDraw()) return;
    gl::UseProgram(p->id);
    ApplyShaderState(*material.shader());
    p->ApplyProperties(&material.sheet(), properties ? &properties->sheet() : nullptr);
    p->SetObjectMatrices(matrix);
    const int count = mesh.GetIndexCount(subMesh);
    const size_t start = static_cast<size_t>(mesh.GetIndexStart(subMesh));
    if (!skipDrawCalls)
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(start * sizeof(uint32_t)));
    ++GS().building.drawCalls;
}

void Graphics::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    if (!gl::Available()) return;
    // The target and viewport are put back at the end; camera matrices set by the buffer stay in
    // force.
    RenderTexture* previous = gl::CurrentTarget();
    GLint vpSaved[4];
    glGetIntegerv(GL_VIEWPORT, vpSaved);
    for (const CommandBuffer::Command& c : buffer.commands()) {
        switch (c.type) {
            case CommandBuffer::Command::Type::SetTarget:
                SetRenderTarget(c.target.get());
                break;
            case CommandBuffer::Command::Type::ClearTarget:
                // A scissor left on would limit the clear to its rectangle.
                SetScissorRaw(std::nullopt);
                Clear(c.clearDepth, c.clearColor, c.color, c.depth);
                break;
            case CommandBuffer::Command::Type::SetViewProj:
                SetViewProjectionMatrices(c.view, c.projection);
                break;
            case CommandBuffer::Command::Type::SetViewport:
                SetViewport(c.viewport);
                break;
            case CommandBuffer::Command::Type::DrawRenderer: {
                Renderer* r = c.renderer.get();
                if (!r) break;
                SubMeshCapture cap;
                cap.wanted = c.subMesh;
                Camera* cam = Camera::main();
                Bounds unused;
                r->ComputeWorldBounds(unused);  // brings a skinned pose up to date
                r->PrepareFrame();
                r->CollectDraws(cap, cam ? *cam : *FallbackCamera());
                Material* m = c.material ? c.material.get() : cap.material;
                if (cap.mesh && m)
                    DrawMeshNow(*cap.mesh, cap.model, *m, c.subMesh,
                                r->HasPropertyBlock() ? &r->propertyBlock() : nullptr);
                break;
            }
            case CommandBuffer::Command::Type::DrawMesh:
                if (c.mesh && c.material)
                    DrawMeshNow(*c.mesh, c.matrix, *c.material, c.subMesh, c.block ? &*c.block : nullptr);
                break;
        }
    }
    gl::BindTarget(previous);
    // Comes from the saved values, because SetRenderTarget and SetViewport commands changed the
    // viewport along the way and BindTarget does not restore it.
    glViewport(vpSaved[0], vpSaved[1], vpSaved[2], vpSaved[3]);
}

void Graphics::Finish() {
    if (gl::Available()) glFinish();
}

bool Graphics::ReadScreenPixels(std::vector<Color32>& out, int& width, int& height) {
    if (!gl::Available()) return false;
    width = Screen::width();
    height = Screen::height();
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::ScreenFramebuffer());
    // Four bytes a pixel keep each row aligned to 4, so GL adds no padding. Rows arrive bottom
    // first.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    RenderTexture* cur = gl::CurrentTarget();
    // Only the read binding was changed, so only that is put back.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cur ? cur->NativeFramebuffer() : gl::ScreenFramebuffer());
    return true;
}

bool Graphics::SaveScreenshot(const std::string& pngPath) {
    if (!gl::Available()) return false;
    const int w = Screen::width(), h = Screen::height();
    if (w <= 0 || h <= 0) return false;
    // Read and written a band of rows at a time, top first: a whole picture would add its size to the
    // run's peak memory at every shot.
    constexpr int kBand = 64;
    // At 1920 pixels wide the band takes 1920 * 64 * 4 = 491,520 bytes, whatever the height.
    std::vector<Color32> band(static_cast<size_t>(w) * kBand);
    int bandTop = -1;  // the first row (from the top) the band holds
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::ScreenFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const bool ok = Texture2D::SavePNG(pngPath, w, h, [&](int y) -> const Color32* {
        if (bandTop < 0 || y < bandTop || y >= bandTop + kBand) {
            // For h = 100 and y = 70 the band starts at 64 and has 36 rows. GL counts from the
            // bottom, so the read starts at 100 - 64 - 36 = 0.
            bandTop = y - y % kBand;
            const int rows = std::min(kBand, h - bandTop);
            glReadPixels(0, h - bandTop - rows, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
            for (int i = 0; i < rows * w; ++i)
                band[static_cast<size_t>(i)].a = 255;  // the screen has no transparency
        }
        // The band holds its rows bottom first.
        const int rows = std::min(kBand, h - bandTop);
        // With h = 100, row 70 is at index 36 - 1 - (70 - 64) = 29. The pointer holds only until a
        // row from another band is asked for.
        return band.data() + static_cast<size_t>(rows - 1 - (y - bandTop)) * w;
    });
    RenderTexture* cur = gl::CurrentTarget();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cur ? cur->NativeFramebuffer() : gl::ScreenFramebuffer());
    return ok;
}

}  // namespace engine
