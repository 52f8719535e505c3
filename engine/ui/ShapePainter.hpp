#pragma once
// Drawing primitives for pictures made in code: signed distance functions of simple shapes and a painter
// that fills them, antialiased, layer over layer into a texture. Points are in units of the picture's
// longer side with y up, (0, 0) the bottom-left corner; distances are negative inside a shape.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/Sprite.hpp"

namespace engine::ui {

namespace shapes {
float SdCircle(Vector2 p, Vector2 centre, float radius);
// A box of half size `half` with corners rounded by `radius`.
float SdBox(Vector2 p, Vector2 centre, Vector2 half, float radius);
// A segment from a to b, `radius` thick on each side.
float SdSegment(Vector2 p, Vector2 a, Vector2 b, float radius);
float SdPolygon(Vector2 p, const std::vector<Vector2>& vertices);
float SdRing(Vector2 p, Vector2 centre, float radius, float thickness);
// p turned by `degrees` about c (counter-clockwise).
Vector2 Rotate(Vector2 p, Vector2 c, float degrees);
}  // namespace shapes

class ShapePainter {
public:
    using Sdf = std::function<float(Vector2)>;

    // Starts transparent white.
    ShapePainter(int width, int height);
    // Covers the shape with `color` over what is there; `softness` (pixels) blurs the edge.
    void Fill(const Sdf& sdf, Color color, float softness = 0);
    // A clamped texture of the picture, uploaded.
    std::shared_ptr<Texture2D> Texture(const std::string& name) const;

private:
    int w_, h_;
    std::vector<Color> px_;
};

// An icon painted in code: its look-up name and the small painter that draws it.
struct IconPainter {
    const char* name;
    void (*paint)(ShapePainter&);
};

// Each icon painted on a square of `size` pixels, as atlas sources named after the icons.
std::vector<SpriteAtlas::Source> PaintIcons(std::span<const IconPainter> icons, int size = 128);

}  // namespace engine::ui
