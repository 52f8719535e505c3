#pragma once
// Base of everything the canvas draws (Image, Text). A graphic fills a small mesh in its own
// rectangle's space; the canvas batches the meshes in hierarchy order (later siblings on top).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Layout.hpp"

namespace engine::ui {

class Canvas;
class RectTransform;

struct UIVertex {
    Vector3 position;
    Color color;
    Vector2 uv;
};

// The mesh a graphic fills: vertices and triangles (three indices each).
class VertexHelper {
public:
    void Clear() {
        verts_.clear();
        indices_.clear();
    }
    int currentVertCount() const { return static_cast<int>(verts_.size()); }
    void AddVert(Vector3 p, Color c, Vector2 uv) { verts_.push_back({p, c, uv}); }
    void AddTriangle(int a, int b, int c) {
        indices_.push_back(static_cast<uint32_t>(a));
        indices_.push_back(static_cast<uint32_t>(b));
        indices_.push_back(static_cast<uint32_t>(c));
    }
    // A quad from its minimum and maximum corners and texture coordinates.
    void AddRect(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color c);
    const std::vector<UIVertex>& vertices() const { return verts_; }
    std::vector<UIVertex>& vertices() { return verts_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    // Total area of the triangles (what a fill covers).
    float Area() const;

private:
    std::vector<UIVertex> verts_;
    std::vector<uint32_t> indices_;
};

class Graphic : public Behaviour, public ILayoutElement {
public:
    Color color = Color::white();
    // False: the pointer passes through this graphic.
    bool raycastTarget = true;

    Graphic() = default;
    Graphic(const Graphic&) = default;
    ~Graphic() override;

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) this object; nullptr outside any canvas.
    Canvas* canvas() const;
    // What the mesh samples; the shared white texture when there is nothing else.
    virtual std::shared_ptr<Texture2D> mainTexture() const;
    // What the canvas binds when it draws this graphic: mainTexture, unless the graphic shows another
    // kind of texture (a render texture).
    virtual std::shared_ptr<Texture> drawTexture() const { return mainTexture(); }
    // Fills `vh` in local space; the colours already include `color`.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // A finer hit test than the rectangle (local point); true by default.
    virtual bool Raycast(Vector2 localPoint) const { return true; }
    virtual void SetNativeSize() {}

    // Transitions (button tints, toggle fades) animate a second colour multiplied on top of `color`.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color tint() const { return tint_; }
    // Advances the cross-fade (the canvas does this once a frame).
    void UpdateTint();

    // Place in its canvas's draw order at the last update (higher is on top); -1 when not drawn.
    int depth() const { return depth_; }

    // Rebuild the mesh at the next draw (for graphics that cache it; setters of public fields need
    // not call it, every graphic is rebuilt when drawn).
    void SetAllDirty() { ++dirtyCount_; }

private:
    friend class Canvas;
    Color tint_ = Color::white();
    Color tintFrom_ = Color::white(), tintTo_ = Color::white();
    float tintTime_ = 0, tintDuration_ = 0;
    bool tintUnscaled_ = true;
    int depth_ = -1;
    uint32_t dirtyCount_ = 0;
};

}  // namespace engine::ui
