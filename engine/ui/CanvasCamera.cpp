/*
 * Ties canvases to cameras: eventCamera picks the camera for each render mode,
 * PlaceInFrontOfCamera fits a camera canvas to that camera's view, and FaceCamera turns a canvas
 * to it. The two RectTransformUtility conversions take such a camera, and a null one selects the
 * overlay case, where world x and y already are screen pixels.
 */
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"

namespace engine::ui {

Camera* Canvas::eventCamera() const {
    switch (renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return worldCamera.get();
        case RenderMode::WorldSpace:
            return worldCamera ? worldCamera.get() : Camera::main();
    }
    return nullptr;
}

// The early returns come before the first write, so on failure the scale factor and the rectangle
// keep their previous values.
bool Canvas::PlaceInFrontOfCamera() {
    Camera* cam = worldCamera.get();
    RectTransform* rt = rectTransform();
    if (!cam || !rt) return false;
    Rect px = cam->pixelRect();
    if (px.width <= 0 || px.height <= 0) return false;
    auto* scaler = GetComponent<CanvasScaler>();
    float s = scaler && scaler->enabled() ? scaler->ScaleFor({px.width, px.height}) : 1.0f;
    scaleFactor_ = s;
    float d = planeDistance;
    float worldHeight = cam->orthographic ? cam->orthographicSize * 2.0f
                                          : 2.0f * d * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    // The canvas is px.height / s units tall, so this makes it span the view: orthographicSize 5,
    // 1000 pixels and s = 2 give 10 world units over 500 canvas units, or 0.02 each.
    float unit = s * worldHeight / px.height;  // world units per canvas unit
    Vector2 size{px.width / s, px.height / s};
    // The position set below lies on the camera's axis, so the pivot must be the centre for the
    // rectangle to fill the view evenly.
    if (!(rt->pivot() == Vector2(0.5f, 0.5f))) rt->set_pivot({0.5f, 0.5f});
    if (!(rt->sizeDelta() == size)) rt->set_sizeDelta(size);
    Transform* ct = cam->transform();
    Vector3 pos = ct->position() + ct->forward() * d;
    if (!(rt->position() == pos)) rt->set_position(pos);
    if (!(rt->rotation() == ct->rotation())) rt->set_rotation(ct->rotation());
    if (!(rt->localScale() == Vector3(unit, unit, unit))) rt->set_localScale({unit, unit, unit});
    return true;
}

void Canvas::FaceCamera() {
    Camera* cam = eventCamera();
    if (!cam) return;
    // Turned with the camera's view direction and kept upright, so every plate reads flat on screen.
    Vector3 f = cam->transform()->forward();
    Quaternion q = Quaternion::LookRotation(f, Vector3::up());
    if (!(transform()->rotation() == q)) transform()->set_rotation(q);
}

void RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 p, Vector3& origin,
                                            Vector3& direction) {
    if (cam) {
        Ray r = cam->ScreenPointToRay({p.x, p.y, 0});
        origin = r.origin;
        direction = r.direction;
        return;
    }
    // Overlay canvases: world space is screen pixels; look straight into the screen.
    origin = {p.x, p.y, -100000.0f};
    // Starting far behind z = 0 keeps graphics with a moderately negative z ahead of the ray's
    // origin.
    direction = {0, 0, 1};
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 w) {
    if (!cam) return {w.x, w.y};
    Vector3 s = cam->WorldToScreenPoint(w);
    return {s.x, s.y};
}

}  // namespace engine::ui
