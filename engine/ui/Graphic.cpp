/*
 * Builds the quads that graphics are drawn with and runs their tint cross-fades. The base
 * OnPopulateMesh covers the whole rectangle with one quad; derived graphics can override it and
 * fill the VertexHelper their own way. CrossFadeColor stores a start, a goal and a duration, and
 * UpdateTint moves tint_ between them until it clears the duration, which doubles as the running
 * flag.
 */
#include "engine/ui/Graphic.hpp"
#include "engine/core/FastCast.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine::ui {

void VertexHelper::AddRect(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color c) {
    // Indices count from the vertices already there, so calls can follow one another: a second
    // quad adds 4, 5, 6 and 6, 7, 4.
    int i = currentVertCount();
    AddVert({min.x, min.y, 0}, c, {uvMin.x, uvMin.y});
    AddVert({min.x, max.y, 0}, c, {uvMin.x, uvMax.y});
    AddVert({max.x, max.y, 0}, c, {uvMax.x, uvMax.y});
    AddVert({max.x, min.y, 0}, c, {uvMax.x, uvMin.y});
    AddTriangle(i, i + 1, i + 2);
    AddTriangle(i + 2, i + 3, i);
}

float VertexHelper::Area() const {
    float a = 0;
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        Vector3 p0 = verts_[indices_[i]].position, p1 = verts_[indices_[i + 1]].position,
                p2 = verts_[indices_[i + 2]].position;
        // Half the cross product; fabs makes the result independent of winding.
        a += std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5f;
    }
    return a;
}

Graphic::~Graphic() {
    Canvas::ForgetGraphic(this);
}

RectTransform* Graphic::rectTransform() const {
    return FastCast<RectTransform>(transform());
}

Canvas* Graphic::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>(true);
}

std::shared_ptr<Texture2D> Graphic::mainTexture() const {
    return Texture2D::whiteTexture();
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    vh.AddRect({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, {0, 0}, {1, 1}, color);
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    // Starting from the current tint holds the channels that are switched off at their present
    // value.
    Color to = tint_;
    if (useRGB) {
        to.r = target.r;
        to.g = target.g;
        to.b = target.b;
    }
    if (useAlpha) to.a = target.a;
    if (duration <= 0 || !isActiveAndEnabled()) {
        tint_ = tintFrom_ = tintTo_ = to;
        tintDuration_ = 0;
        return;
    }
    // Without this, a caller repeating the same fade each frame would keep resetting tintTime_ and
    // never arrive.
    if (to == tintTo_ && tintDuration_ > 0) return;  // already heading there
    tintFrom_ = tint_;
    tintTo_ = to;
    tintTime_ = 0;
    tintDuration_ = duration;
    tintUnscaled_ = ignoreTimeScale;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::UpdateTint() {
    if (tintDuration_ <= 0) return;
    tintTime_ += tintUnscaled_ ? Time::unscaledDeltaTime() : Time::deltaTime();
    float t = Mathf::Clamp01(tintTime_ / tintDuration_);
    tint_ = Color::Lerp(tintFrom_, tintTo_, t);
    if (t >= 1.0f) tintDuration_ = 0;
}

}  // namespace engine::ui
