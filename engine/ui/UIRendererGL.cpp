/*
 * Draws canvases through the engine's Graphics layer. DrawCanvases orders them, has
 * UIRenderer::Build fill one reused draw list for each, uploads that list into a mesh kept per
 * canvas, and draws one submesh per batch. The material, meshes and counters live in a single
 * static state that lasts between frames, and meshes not used for a while are released.
 */
#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UIRenderer.hpp"

namespace engine::ui {

namespace {

struct CanvasMesh {
    std::shared_ptr<Mesh> mesh;
    // One block per submesh, at the same index, holding that batch's texture.
    std::vector<MaterialPropertyBlock> blocks;
    // The value of DrawState::frame when this canvas last had something to draw.
    int lastFrame = 0;
};

struct DrawState {
    std::shared_ptr<Material> material;
    std::unordered_map<int, CanvasMesh> meshes;
    UIDrawList list;
    int frame = 0;
    int drawCalls = 0;
    int triangles = 0;
};

DrawState& State() {
    static DrawState s;
    return s;
}

// Rewrites the canvas's mesh from the list, creating it on first use. The submeshes share one
// vertex array, as the list's indices already count from its start.
void Upload(const UIDrawList& list, CanvasMesh& cm) {
    if (!cm.mesh) {
        cm.mesh = Mesh::Create("Canvas");
        cm.mesh->MarkDynamic();
    }
    std::vector<Vector3> pos;
    std::vector<Vector2> uv;
    std::vector<Color> col;
    pos.reserve(list.vertices.size());
    uv.reserve(list.vertices.size());
    col.reserve(list.vertices.size());
    for (const UIVertex& v : list.vertices) {
        pos.push_back(v.position);
        uv.push_back(v.uv);
        col.push_back(v.color);
    }
    Mesh& m = *cm.mesh;
    m.Clear();
    m.set_vertices(std::move(pos));
    m.set_uv(std::move(uv));
    m.set_colors(std::move(col));
    m.set_subMeshCount(static_cast<int>(list.batches.size()));
    for (size_t b = 0; b < list.batches.size(); ++b) {
        const auto& batch = list.batches[b];
        // A batch with firstIndex 6 and indexCount 12 copies indices 6 to 17.
        std::vector<int> tris(list.indices.begin() + batch.firstIndex,
                              list.indices.begin() + batch.firstIndex + batch.indexCount);
        m.SetTriangles(std::move(tris), static_cast<int>(b), false);
    }
    cm.blocks.resize(list.batches.size());
    for (size_t b = 0; b < list.batches.size(); ++b)
        cm.blocks[b].SetTexture("_MainTex", list.batches[b].texture);
}

}  // namespace

void UIRenderer::DrawCanvases(const std::vector<Canvas*>& canvases) {
    DrawState& st = State();
    // Reset before the availability test, so both counters read 0 when nothing can be drawn.
    st.drawCalls = st.triangles = 0;
    if (!Graphics::isAvailable()) return;
    if (!st.material) st.material = Material::Create("UI/Default");
    ++st.frame;
    // One unit is one pixel, with the origin at the lower left corner.
    const Matrix4x4 ortho = Matrix4x4::Ortho(0, static_cast<float>(Screen::width()), 0,
                                             static_cast<float>(Screen::height()), -1000, 1000);
    // Things floating in the scene first, then camera canvases, then the overlay on top of everything;
    // within each kind by sorting order (the list comes sorted).
    std::vector<Canvas*> order(canvases);
    auto rank = [](const Canvas* c) {
        switch (c->renderMode) {
            case Canvas::RenderMode::WorldSpace:
                return 0;
            case Canvas::RenderMode::ScreenSpaceCamera:
                // Without a camera such a canvas is drawn with the screen projection below, so it
                // sorts with the overlays.
                return c->eventCamera() ? 1 : 2;
            case Canvas::RenderMode::ScreenSpaceOverlay:
                return 2;
        }
        return 2;
    };
    // The sort must be stable to keep the incoming sorting order within a rank.
    std::stable_sort(order.begin(), order.end(),
                     [&](const Canvas* a, const Canvas* b) { return rank(a) < rank(b); });
    for (Canvas* c : order) {
        Build(*c, st.list);
        // Leaves lastFrame untouched, so the mesh of a canvas that stays empty ages and is
        // released below.
        if (st.list.batches.empty()) continue;
        CanvasMesh& cm = st.meshes[c->GetInstanceID()];
        cm.lastFrame = st.frame;
        Upload(st.list, cm);
        Camera* cam = c->renderMode == Canvas::RenderMode::ScreenSpaceOverlay ? nullptr : c->eventCamera();
        if (cam)
            Graphics::SetViewProjectionMatrices(cam->worldToCameraMatrix(), cam->projectionMatrix());
        else
            Graphics::SetViewProjectionMatrices(Matrix4x4::identity(), ortho);
        const Matrix4x4 model = c->canvasToWorld();
        for (int b = 0; b < cm.mesh->subMeshCount(); ++b) {
            Graphics::DrawMeshNow(*cm.mesh, model, *st.material, b, &cm.blocks[static_cast<size_t>(b)]);
            ++st.drawCalls;
        }
        st.triangles += static_cast<int>(st.list.indices.size() / 3);
    }
    // The last canvas may have set a camera's matrices; the screen projection is what remains set
    // afterwards.
    Graphics::SetViewProjectionMatrices(Matrix4x4::identity(), ortho);
    // Canvases that are gone (or drew nothing for a while) give their buffers back.
    std::erase_if(st.meshes, [&](const auto& kv) { return st.frame - kv.second.lastFrame > 120; });
}

int UIRenderer::lastDrawCalls() {
    return State().drawCalls;
}
int UIRenderer::lastTriangles() {
    return State().triangles;
}

}  // namespace engine::ui
