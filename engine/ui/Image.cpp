/*
 * Works out a rectangle and a texture area for the active sprite and turns them into triangles.
 * OnPopulateMesh first fits the rectangle to the sprite's proportions if asked, then hands over to
 * a generator: one quad, up to nine quads, or a cut quad or fan. Radial fills work in a unit
 * square, where RadialFan finds the outline points and AddMapped converts them to positions and
 * texture coordinates together, so the picture is uncovered and not squeezed.
 */
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/RectTransform.hpp"

namespace engine::ui {

namespace {

// A point of the unit square mapped into the rectangle, with its texture coordinate.
void AddMapped(VertexHelper& vh, Vector2 n, const Rect& r, const Vector4& uv, Color c) {
    vh.AddVert({r.x + n.x * r.width, r.y + n.y * r.height, 0}, c,
               {Mathf::LerpUnclamped(uv.x, uv.z, n.x), Mathf::LerpUnclamped(uv.y, uv.w, n.y)});
}

// Where a ray from `c` (inside or on the unit square) at `angleDeg` leaves the square.
Vector2 ExitPoint(Vector2 c, float angleDeg) {
    float a = angleDeg * Mathf::Deg2Rad;
    Vector2 d{std::cos(a), std::sin(a)};
    // The nearest wall ahead wins. From the centre at 0 degrees the right wall is 0.5 away, giving
    // (1, 0.5); the 1e-6 limits skip walls that the ray runs parallel to.
    float t = Mathf::Infinity;
    if (d.x > 1e-6f) t = std::min(t, (1.0f - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.0f - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    if (t == Mathf::Infinity) t = 0;
    return {Mathf::Clamp01(c.x + d.x * t), Mathf::Clamp01(c.y + d.y * t)};
}

// A fan from `c` sweeping `sweepDeg` (negative: clockwise) from `startDeg`, clipped to the square.
void RadialFan(VertexHelper& vh, Vector2 c, float startDeg, float sweepDeg, const Rect& r, const Vector4& uv,
               Color col) {
    if (std::fabs(sweepDeg) < 1e-4f) return;
    struct Stop {
        float offset;
        Vector2 p;
    };
    // Besides the two end points, corners passed on the way become stops; otherwise the triangles
    // would cut them off. A clockwise half turn around the centre (start -90, span 180) meets (0,
    // 0) at 45 and (0, 1) at 135: four stops, three triangles, the left half.
    std::vector<Stop> stops;
    stops.push_back({0, ExitPoint(c, startDeg)});
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float dir = sweepDeg < 0 ? -1.0f : 1.0f;
    const float span = std::fabs(sweepDeg);
    for (Vector2 k : corners) {
        Vector2 v = k - c;
        // A centre lying on this corner has no direction towards it.
        if (v.sqrMagnitude() < 1e-10f) continue;
        float ang = std::atan2(v.y, v.x) * Mathf::Rad2Deg;
        float off = Mathf::Repeat((ang - startDeg) * dir, 360.0f);
        if (off > 1e-4f && off < span - 1e-4f) stops.push_back({off, k});
    }
    stops.push_back({span, ExitPoint(c, startDeg + sweepDeg)});
    // The corners were tested in a fixed order, but the fan needs them in sweep order.
    std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.offset < b.offset; });
    int centre = vh.currentVertCount();
    AddMapped(vh, c, r, uv, col);
    for (const Stop& s : stops)
        AddMapped(vh, s.p, r, uv, col);
    for (int i = 0; i + 1 < static_cast<int>(stops.size()); ++i)
        vh.AddTriangle(centre, centre + 1 + i, centre + 2 + i);
}

}  // namespace

std::shared_ptr<Texture2D> Image::mainTexture() const {
    const auto& s = activeSprite();
    return s && s->texture() ? s->texture() : Texture2D::whiteTexture();
}

float Image::PixelsPerUnit() const {
    const auto& s = activeSprite();
    // 100 pixels per unit is scale 1, so a sprite with 200 gives 2. A multiplier of zero or less
    // counts as 1.
    float ppu = s ? s->pixelsPerUnit() / 100.0f : 1.0f;
    return ppu * (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f);
}

float Image::preferredWidth() const {
    const auto& s = activeSprite();
    if (!s) return 0;
    // A sliced image can shrink until its middle is gone, so just the two borders count: 20 + 20
    // pixels at scale 2 ask for 20.
    if (type == Type::Sliced) return (s->border().x + s->border().z) / PixelsPerUnit();
    return s->rect().width / PixelsPerUnit();
}

float Image::preferredHeight() const {
    const auto& s = activeSprite();
    if (!s) return 0;
    if (type == Type::Sliced) return (s->border().y + s->border().w) / PixelsPerUnit();
    return s->rect().height / PixelsPerUnit();
}

void Image::SetNativeSize() {
    const auto& s = activeSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    float ppu = s->pixelsPerUnit() / 100.0f;
    // Both anchors go to one point, so that the size delta can stand for the full size.
    // pixelsPerUnitMultiplier plays no part in this size.
    rt->SetAnchors(rt->anchorMax(), rt->anchorMax());
    rt->set_sizeDelta({s->rect().width / ppu, s->rect().height / ppu});
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    const auto& s = activeSprite();
    Vector4 uv = s ? s->outerUV() : Vector4(0, 0, 1, 1);
    if (s && preserveAspect && type != Type::Sliced && s->rect().height > 0 && r.height > 0) {
        float spriteRatio = s->rect().width / s->rect().height;
        float rectRatio = r.width / r.height;
        Vector2 pv = rt->pivot();
        if (spriteRatio > rectRatio) {
            float old = r.height;
            r.height = r.width / spriteRatio;
            // The pivot decides where the spare height goes: a 2:1 sprite in 100 x 100 becomes 50
            // high and, with pivot y 0.5, moves up by 25.
            r.y += (old - r.height) * pv.y;
        } else {
            float old = r.width;
            r.width = r.height * spriteRatio;
            r.x += (old - r.width) * pv.x;
        }
    }
    switch (type) {
        case Type::Simple:
            GenerateSimple(vh, r, uv);
            break;
        case Type::Sliced:
            if (s && (s->border().x > 0 || s->border().y > 0 || s->border().z > 0 || s->border().w > 0))
                GenerateSliced(vh, r);
            else
                GenerateSimple(vh, r, uv);
            break;
        case Type::Filled:
            GenerateFilled(vh, r, uv);
            break;
    }
}

void Image::GenerateSimple(VertexHelper& vh, Rect r, Vector4 uv) const {
    vh.AddRect({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, {uv.x, uv.y}, {uv.z, uv.w}, color);
}

void Image::GenerateSliced(VertexHelper& vh, Rect r) const {
    const auto& s = activeSprite();
    Vector4 outer = s->outerUV(), inner = s->innerUV();
    Vector4 b = s->border();
    float ppu = PixelsPerUnit();
    Vector4 border{b.x / ppu, b.y / ppu, b.z / ppu, b.w / ppu};
    // Corners shrink together when the rectangle is smaller than both borders.
    for (int axis = 0; axis < 2; ++axis) {
        float size = axis == 0 ? r.width : r.height;
        float sum = border[axis] + border[axis + 2];
        if (size < sum && sum != 0) {
            // Borders of 30 + 30 in a width of 40 scale by 2/3 to 20 + 20, which leaves the middle
            // column no width. The texture lines below stay put, so corners are squeezed, not
            // cropped.
            float k = size / sum;
            border[axis] *= k;
            border[axis + 2] *= k;
        }
    }
    const float xs[4] = {r.xMin(), r.xMin() + border.x, r.xMax() - border.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + border.y, r.yMax() - border.w, r.yMax()};
    const float us[4] = {outer.x, inner.x, inner.z, outer.z};
    const float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!fillCenter && x == 1 && y == 1) continue;
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            vh.AddRect({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, color);
        }
}

void Image::GenerateFilled(VertexHelper& vh, Rect r, Vector4 uv) const {
    float amount = Mathf::Clamp01(fillAmount);
    if (amount <= 0.001f) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Vector2 n0{0, 0}, n1{1, 1};
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        // Origin 1 (right or top) moves the lower edge instead of the upper one: a quarter of a
        // width of 200 then covers 150 to 200 rather than 0 to 50.
        if (fillOrigin == 1)
            n0[axis] = 1.0f - amount;
        else
            n1[axis] = amount;
        Vector2 p0{r.x + n0.x * r.width, r.y + n0.y * r.height},
            p1{r.x + n1.x * r.width, r.y + n1.y * r.height};
        Vector2 t0{Mathf::LerpUnclamped(uv.x, uv.z, n0.x), Mathf::LerpUnclamped(uv.y, uv.w, n0.y)};
        Vector2 t1{Mathf::LerpUnclamped(uv.x, uv.z, n1.x), Mathf::LerpUnclamped(uv.y, uv.w, n1.y)};
        vh.AddRect(p0, p1, t0, t1, color);
        return;
    }
    if (amount >= 0.999f) {
        GenerateSimple(vh, r, uv);
        return;
    }
    const float sign = fillClockwise ? -1.0f : 1.0f;
    // Wraps the origin into 0..3, negative values included: -1 gives 3.
    int o = ((fillOrigin % 4) + 4) % 4;
    if (fillMethod == FillMethod::Radial360) {
        const float startAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
        RadialFan(vh, {0.5f, 0.5f}, startAngles[o], sign * 360.0f * amount, r, uv, color);
    } else if (fillMethod == FillMethod::Radial180) {
        const Vector2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        const float normals[4] = {90.0f, 0.0f, -90.0f, 180.0f};
        // The normal points from the middle of an edge into the square, and the sweep starts a
        // quarter turn before it. Bottom, clockwise: 90 + 90 = 180, and an amount of 0.5 turns by
        // -90 to straight up, covering the left half.
        RadialFan(vh, centres[o], normals[o] - sign * 90.0f, sign * 180.0f * amount, r, uv, color);
    } else {
        const Vector2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        const float normals[4] = {45.0f, -45.0f, -135.0f, 135.0f};
        // The same from a corner and its diagonal: bottom left, clockwise, starts at 90 and
        // reaches 0 when full.
        RadialFan(vh, centres[o], normals[o] - sign * 45.0f, sign * 90.0f * amount, r, uv, color);
    }
}

}  // namespace engine::ui
