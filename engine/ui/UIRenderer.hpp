#pragma once
// Turns canvases into batched triangles and draws them: after the 3D cameras, canvases by sorting
// order, each in hierarchy order (later siblings on top). Consecutive graphics on one texture share a
// draw call, so a screen made from one sprite atlas costs a handful of calls.
#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine::ui {

class Canvas;

struct UIDrawList {
    struct Batch {
        std::shared_ptr<Texture> texture;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    // Canvas-local positions; colours include the graphic's tint and its groups' alpha.
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

class UIRenderer {
public:
    // The triangles of a canvas as of its last update (no GL needed).
    static void Build(const Canvas& canvas, UIDrawList& out);
    // Draws the canvases (in the order given) over the current target; nothing without a GL context.
    static void DrawCanvases(const std::vector<Canvas*>& canvases);
    // Draw calls and triangles of the last DrawCanvases (for benchmarks and checks).
    static int lastDrawCalls();
    static int lastTriangles();
};

}  // namespace engine::ui
