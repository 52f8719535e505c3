/*
 * Builds one canvas's draw list on the CPU. Each visible graphic fills a shared VertexHelper, mesh
 * modifiers on its object alter that mesh, and the result is moved to canvas space, tinted and,
 * where the item asks for it, cut to its clip rectangle. The indices are appended in item order
 * and grouped into runs of one texture, so drawing the batches in sequence keeps the stacking
 * order.
 */
#include "engine/ui/UIRenderer.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace engine::ui {

namespace {

UIVertex LerpVertex(const UIVertex& a, const UIVertex& b, float t) {
    return {Vector3::LerpUnclamped(a.position, b.position, t), Color::LerpUnclamped(a.color, b.color, t),
            Vector2::LerpUnclamped(a.uv, b.uv, t)};
}

// Clips a convex polygon against one edge (axis 0/1, keep the side where sign*(p - limit) <= 0).
void ClipEdge(std::vector<UIVertex>& poly, std::vector<UIVertex>& tmp, int axis, float limit, float sign) {
    tmp.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const UIVertex& a = poly[i];
        const UIVertex& b = poly[(i + 1) % n];
        float da = sign * (a.position[axis] - limit), db = sign * (b.position[axis] - limit);
        if (da <= 0) tmp.push_back(a);
        // Only an edge that truly crosses the limit adds a point; a vertex exactly on it is kept
        // above and adds no second one. With da = -2 and db = 6 the cut lies at t = -2 / -8 = 0.25
        // of the way from a to b.
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) tmp.push_back(LerpVertex(a, b, da / (da - db)));
    }
    poly.swap(tmp);
}

// Cuts one triangle to the rectangle, both in canvas space. Colour and uv are interpolated at the
// cuts, so gradients and glyphs do not shift.
void AppendClipped(UIDrawList& out, const UIVertex* tri, const Rect& clip) {
    auto inside = [&](const UIVertex& v) {
        return v.position.x >= clip.xMin() && v.position.x <= clip.xMax() && v.position.y >= clip.yMin() &&
               v.position.y <= clip.yMax();
    };
    uint32_t base = static_cast<uint32_t>(out.vertices.size());
    if (inside(tri[0]) && inside(tri[1]) && inside(tri[2])) {
        out.vertices.insert(out.vertices.end(), tri, tri + 3);
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
        return;
    }
    // Scratch buffers kept per thread, so that clipping many triangles does not allocate each
    // time.
    static thread_local std::vector<UIVertex> poly, tmp;
    poly.assign(tri, tri + 3);
    ClipEdge(poly, tmp, 0, clip.xMin(), -1);
    if (poly.size() >= 3) ClipEdge(poly, tmp, 0, clip.xMax(), 1);
    if (poly.size() >= 3) ClipEdge(poly, tmp, 1, clip.yMin(), -1);
    if (poly.size() >= 3) ClipEdge(poly, tmp, 1, clip.yMax(), 1);
    if (poly.size() < 3) return;
    out.vertices.insert(out.vertices.end(), poly.begin(), poly.end());
    // The clipped polygon is still convex, so a fan from its first vertex covers it: 5 vertices
    // give 3 triangles.
    for (uint32_t i = 1; i + 1 < poly.size(); ++i)
        out.indices.insert(out.indices.end(), {base, base + i, base + i + 1});
}

}  // namespace

void UIRenderer::Build(const Canvas& canvas, UIDrawList& out) {
    out.Clear();
    VertexHelper vh;
    const Matrix4x4 toCanvas = canvas.worldToCanvas();
    for (const Canvas::Item& it : canvas.items()) {
        Graphic* g = it.graphic;
        if (!g || !g->isActiveAndEnabled()) continue;
        Color tint = g->tint();
        float alpha = it.alpha * tint.a;
        // Skipped before the mesh is made, so a fully faded graphic costs neither vertices nor a
        // batch break.
        if (alpha <= 0.0f) continue;
        vh.Clear();
        g->OnPopulateMesh(vh);
        // Modifiers run in component order, each on the result of the one before. A disabled
        // Behaviour is passed over.
        for (const auto& c : g->gameObject()->components())
            if (auto* mod = dynamic_cast<IMeshModifier*>(c.get()))
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); !b || b->enabled()) mod->ModifyMesh(vh);
        if (vh.indices().empty()) continue;
        std::shared_ptr<Texture> tex = g->drawTexture();
        const Matrix4x4 m = toCanvas * g->transform()->localToWorldMatrix();
        const uint32_t firstIndex = static_cast<uint32_t>(out.indices.size());
        const auto& verts = vh.vertices();
        const auto& idx = vh.indices();
        auto finish = [&](const UIVertex& v) {
            UIVertex o = v;
            o.position = m.MultiplyPoint3x4(v.position);
            o.color = {v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * alpha};
            return o;
        };
        if (!it.clipped) {
            uint32_t base = static_cast<uint32_t>(out.vertices.size());
            for (const UIVertex& v : verts)
                out.vertices.push_back(finish(v));
            for (uint32_t i : idx)
                out.indices.push_back(base + i);
        } else {
            UIVertex tri[3];
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                for (int k = 0; k < 3; ++k)
                    tri[k] = finish(verts[idx[i + k]]);
                AppendClipped(out, tri, it.clip);
            }
        }
        const uint32_t count = static_cast<uint32_t>(out.indices.size()) - firstIndex;
        if (count == 0) continue;
        // Only the last batch can grow, since joining an earlier one would change the stacking:
        // textures A, B, A give three batches. The run stays contiguous because graphics that were
        // skipped added no indices.
        if (!out.batches.empty() && out.batches.back().texture == tex)
            out.batches.back().indexCount += count;
        else
            out.batches.push_back({tex, firstIndex, count});
    }
}

}  // namespace engine::ui
