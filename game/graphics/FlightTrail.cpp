/*
 * Lays a chain of point objects behind the target and has a curve component draw a smoothed line
 * through them. Awake adds the curve and its line to the trail's own object; Begin and End only
 * switch the state, and Update does the work each frame. In flight Update adds points on a timer,
 * after End it lowers the alpha until the points are destroyed, and otherwise it returns early.
 */
#include "game/graphics/FlightTrail.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Shader.hpp"
#include "engine/render/Texture.hpp"
#include "game/graphics/CurvedLineRenderer.hpp"

using namespace engine;

namespace {

// Soft dashes along the streak: scrolled, they run back from the racer like speed lines.
std::shared_ptr<Texture2D> DashTexture() {
    const int w = 32, h = 4;
    auto t = Texture2D::Create(w, h, false);
    t->name = "Flight Trail Dashes";
    std::vector<Color32> px(static_cast<size_t>(w * h));
    for (int x = 0; x < w; ++x) {
        const float k = static_cast<float>(x) / static_cast<float>(w);
        // Opaque for the first 60% of the width, then falling to clear at 85%: of 32 columns, 0 to
        // 19 are full, 20 has alpha 0.9 and 28 onward are clear, which leaves the gap between
        // dashes.
        const float a = k < 0.6f ? 1.0f : std::max(0.0f, 1.0f - (k - 0.6f) / 0.25f);
        for (int y = 0; y < h; ++y)
            px[static_cast<size_t>(y * w + x)] = Color32(255, 255, 255, static_cast<uint8_t>(a * 255));
    }
    t->SetPixels32(px);
    t->set_wrapMode(TextureWrapMode::Repeat);
    t->Apply(false);
    return t;
}

std::shared_ptr<Material> TrailMaterial() {
    // Built on the first call and kept, so the texture is painted once however many trails exist.
    static std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Flume/Transparent"));
        m->name = "Flight Trail";
        m->SetTexture("_MainTex", DashTexture());
        return m;
    }();
    return material;
}

}  // namespace

void FlightTrail::Awake() {
    curve_ = gameObject()->AddComponent<CurvedLineRenderer>();
    auto* line = gameObject()->AddComponent<LineRenderer>();
    line->useWorldSpace = true;
    line->textureMode = LineTextureMode::Tile;
    // Each renderer its own copy: the scroll and the fade are per trail.
    line->set_sharedMaterial(std::make_shared<Material>(*TrailMaterial()));
    line->set_enabled(false);
    renderer_ = line;
    curve_->lineRenderer = line;
    curve_->realtimeMode = true;
    curve_->lineSegmentSize = 0.25f;
}

int FlightTrail::pointCount() const {
    return curve_ ? static_cast<int>(curve_->linePoints.size()) : 0;
}

void FlightTrail::Begin() {
    ClearPoints();
    flying_ = true;
    fade_ = 0;
    // The next Update then already meets the interval.
    sinceLast_ = interval;  // a first point at once
}

void FlightTrail::End() {
    // Without this a repeated call would restart the fade.
    if (!flying_) return;
    flying_ = false;
    fade_ = fadeSeconds;
}

void FlightTrail::ClearPoints() {
    if (!curve_) return;
    for (Ref<CurvedLinePoint>& p : curve_->linePoints)
        if (p) Destroy(p->gameObject());
    curve_->linePoints.clear();
    if (renderer_) {
        renderer_->set_positionCount(0);
        renderer_->set_enabled(false);
    }
}

void FlightTrail::AddPoint() {
    if (!target || !curve_) return;
    GameObject* go = GameObject::Create("Trail Point");
    go->transform()->SetParent(transform(), false);
    // Set after parenting, so the point lands at this world position whatever the parent's
    // transform.
    go->transform()->set_position(target->TransformPoint(offset));
    curve_->linePoints.push_back(go->AddComponent<CurvedLinePoint>());
    // One point out for one in holds the count at maxPoints; lowering maxPoints in flight does not
    // shrink the list.
    if (static_cast<int>(curve_->linePoints.size()) > maxPoints) {
        if (curve_->linePoints.front()) Destroy(curve_->linePoints.front()->gameObject());
        curve_->linePoints.erase(curve_->linePoints.begin());
    }
}

void FlightTrail::Update() {
    if (!curve_ || !renderer_) return;
    float alpha = color.a;
    if (flying_) {
        sinceLast_ += Time::deltaTime();
        if (sinceLast_ >= interval) {
            // The overshoot is dropped: with 0.03 s frames and a 0.05 s interval, points come
            // every 0.06 s.
            sinceLast_ = 0;
            AddPoint();
        }
    } else if (fade_ > 0) {
        fade_ = std::max(0.0f, fade_ - Time::deltaTime());
        // With 0.1 s left of 0.4 and a colour alpha of 0.9, this gives 0.225.
        alpha *= fade_ / fadeSeconds;
        if (fade_ == 0) {
            ClearPoints();
            return;
        }
    } else {
        return;
    }
    renderer_->set_enabled(pointCount() >= 2);
    // Thin and clear at the oldest point, full at the racer.
    renderer_->startColor = Color(color.r, color.g, color.b, 0);
    renderer_->endColor = Color(color.r, color.g, color.b, alpha);
    curve_->lineWidth = width;
    curve_->CalculateLine();
    renderer_->startWidth = width * 0.3f;
    curve_->AnimateLine();
}
