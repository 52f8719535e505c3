/*
 * Paints pictures on the CPU by measuring, at each pixel, the signed distance to a shape. Fill
 * samples a caller's distance function at the pixel centres, turns the distance into coverage and
 * blends the colour over earlier layers, so the order of Fill calls is the drawing order. Texture
 * copies the result out, and PaintIcons runs this once per icon to make sources for an atlas.
 */
#include "engine/ui/ShapePainter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/render/Texture.hpp"

namespace engine::ui {

namespace shapes {

namespace {
float Len(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
}  // namespace

float SdCircle(Vector2 p, Vector2 c, float r) {
    return Len(p - c) - r;
}
// Measures against a box shrunk by r, then subtracts r to round the corners; the Len term acts
// outside that box, the min term inside it.
float SdBox(Vector2 p, Vector2 c, Vector2 half, float r) {
    Vector2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    Vector2 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Len(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// a and b must differ, as the projection divides by the squared length. Clamping h gives the
// segment round ends.
float SdSegment(Vector2 p, Vector2 a, Vector2 b, float r) {
    Vector2 pa = p - a, ba = b - a;
    float h = Mathf::Clamp01(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba));
    return Len(pa - ba * h) - r;
}
// Keeps the smallest squared distance and flips the sign at each edge crossing, so either winding
// works. Neighbouring vertices must differ, or the projection divides by zero.
float SdPolygon(Vector2 p, const std::vector<Vector2>& v) {
    float d = Vector2::Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vector2 e = v[j] - v[i], w = p - v[i];
        Vector2 b = w - e * Mathf::Clamp01(Vector2::Dot(w, e) / Vector2::Dot(e, e));
        d = std::min(d, Vector2::Dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
float SdRing(Vector2 p, Vector2 c, float r, float thickness) {
    return std::fabs(SdCircle(p, c, r)) - thickness * 0.5f;
}
Vector2 Rotate(Vector2 p, Vector2 c, float deg) {
    float a = deg * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    Vector2 d = p - c;
    return {c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
}

}  // namespace shapes

ShapePainter::ShapePainter(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, Color(1, 1, 1, 0)) {}

void ShapePainter::Fill(const Sdf& sdf, Color c, float softness) {
    const float s = static_cast<float>(std::max(w_, h_));
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float d = sdf({(x + 0.5f) / s, (y + 0.5f) / s}) * s;
            // An edge through the pixel centre gives half coverage: d = 0.25 leaves 0.25, d = -0.5
            // or less is full. With softness 4 the ramp runs from d = -4 to d = 4.
            float a = softness > 0 ? 1.0f - Mathf::SmoothStep(0, 1, (d + softness) / (2 * softness))
                                   : Mathf::Clamp01(0.5f - d);
            a *= c.a;
            // Also keeps outA above zero for the divisions below.
            if (a <= 0) continue;
            Color& dst = px_[static_cast<size_t>(y) * w_ + x];
            float outA = a + dst.a * (1 - a);
            Color o;
            o.r = (c.r * a + dst.r * dst.a * (1 - a)) / outA;
            o.g = (c.g * a + dst.g * dst.a * (1 - a)) / outA;
            o.b = (c.b * a + dst.b * dst.a * (1 - a)) / outA;
            o.a = outA;
            dst = o;
        }
}

std::shared_ptr<Texture2D> ShapePainter::Texture(const std::string& name) const {
    auto t = Texture2D::Create(w_, h_, false);
    t->name = name;
    t->set_wrapMode(TextureWrapMode::Clamp);
    t->SetPixels(px_);
    t->Apply(false);
    return t;
}

std::vector<SpriteAtlas::Source> PaintIcons(std::span<const IconPainter> icons, int size) {
    std::vector<SpriteAtlas::Source> sources;
    for (const IconPainter& icon : icons) {
        ShapePainter p(size, size);
        icon.paint(p);
        sources.push_back({icon.name, p.Texture(icon.name), {}});
    }
    return sources;
}

}  // namespace engine::ui
