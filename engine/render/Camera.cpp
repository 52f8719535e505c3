/*
 * Turns a camera's settings and transform into the pixel rectangle, view matrix and projection
 * that rendering uses, and converts points between world, viewport and screen space. The
 * conversions meet in viewport space: world points pass through both matrices to 0..1 coordinates
 * and are then scaled into pixelRect(), and screen points take the way back. Enabling and
 * disabling keep the camera in the list held by RenderRegistry, which main() searches. Sizes
 * follow the target texture if one is set and the screen otherwise, so results change with the
 * target.
 */
#include "engine/render/Camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/RenderRegistry.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

Camera::~Camera() {
    // Covers a camera destroyed while still listed; erasing a pointer that is absent does nothing.
    std::erase(RenderRegistry::cameras(), this);
}

void Camera::OnEnable() {
    auto& list = RenderRegistry::cameras();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
    std::erase(RenderRegistry::cameras(), this);
}

int Camera::targetWidth() const {
    return targetTexture ? targetTexture->width() : Screen::width();
}
int Camera::targetHeight() const {
    return targetTexture ? targetTexture->height() : Screen::height();
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    // Both edges are clamped, not the size, so a rect hanging off the target keeps its visible
    // part: x = -0.25 and width = 1 give edges 0 and 0.75, or 600 pixels of 800.
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return Rect(x0 * w, y0 * h, std::max(0.0f, x1 * w - x0 * w), std::max(0.0f, y1 * h - y0 * h));
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    Matrix4x4 world =
        t ? Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()) : Matrix4x4::identity();
    // Left-handed world, right-handed GL camera space: flip z.
    return Matrix4x4::Scale(Vector3(1, 1, -1)) * world.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    const float n = std::max(1e-4f, nearClipPlane);
    // Near stays above zero and far stays beyond near, so neither projection divides by zero on
    // odd clip settings.
    const float f = std::max(n + 1e-3f, farClipPlane);
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                orthographicSize, n, f);
    return Matrix4x4::Perspective(fieldOfView, a, n, f);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Matrix4x4 view = worldToCameraMatrix();
    const Vector3 v = view.MultiplyPoint3x4(world);
    const Vector4 clip = projectionMatrix() * Vector4(v, 1.0f);
    // A point in the plane of the eye has w = 0; the tiny substitute gives a huge but finite
    // coordinate.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // The view looks down -z, so -v.z is the positive distance in front of the camera, which
    // ViewportToWorldPoint takes back as its depth.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToScreenPoint(Vector3 vp) const {
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 sp) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (sp.x - r.x) / r.width : 0.0f, r.height > 0 ? (sp.y - r.y) / r.height : 0.0f, sp.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    const float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1, d = vp.z;
    Vector3 local;
    if (orthographic) {
        local = Vector3(nx * orthographicSize * aspect(), ny * orthographicSize, d);
    } else {
        const float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        // Half the view height grows with depth: at 90 degrees and d = 10, tan(45) = 1 puts the
        // top edge 10 units up.
        local = Vector3(nx * d * t * aspect(), ny * d * t, d);
    }
    const Transform* tr = transform();
    return tr ? tr->position() + tr->rotation() * local : local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 sp) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(sp));
}

Ray Camera::ViewportPointToRay(Vector3 vp) const {
    const Transform* tr = transform();
    const Vector3 forward = tr ? tr->forward() : Vector3::forward();
    const Vector3 origin = ViewportToWorldPoint(Vector3(vp.x, vp.y, nearClipPlane));
    if (orthographic) return Ray(origin, forward);
    const Vector3 eye = tr ? tr->position() : Vector3();
    // In perspective the ray leaves the near plane, directed from the eye through the same
    // viewport point at depth 1; Ray normalises the difference.
    return Ray(origin, ViewportToWorldPoint(Vector3(vp.x, vp.y, 1.0f)) - eye);
}

Ray Camera::ScreenPointToRay(Vector3 sp) const {
    return ViewportPointToRay(ScreenToViewportPoint(sp));
}

Camera* Camera::main() {
    for (Camera* c : RenderRegistry::cameras())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return RenderRegistry::cameras();
}

void Camera::Render() {
    Graphics::RenderCamera(*this);
}

}  // namespace engine
