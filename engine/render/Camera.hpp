#pragma once
// Cameras draw the renderers of their cullingMask's layers, in order of depth (lowest first), into the
// screen or a render texture. The world is left-handed (+z forward); screen and viewport coordinates have
// (0, 0) at the bottom-left. A screen point's z is its distance in world units in front of the camera.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Rect.hpp"

namespace engine {

class RenderTexture;

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    float fieldOfView = 60.0f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n draws layer n
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    Rect rect{0, 0, 1, 1};                         // normalised viewport on the target
    std::shared_ptr<RenderTexture> targetTexture;  // null: the screen

    Camera() = default;
    Camera(const Camera& o) = default;
    ~Camera() override;

    // Width over height of the camera's pixel rectangle.
    float aspect() const;
    // The viewport in pixels of the target.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width and height of the whole target (screen or texture).
    int targetWidth() const;
    int targetHeight() const;

    // View matrix: world to a right-handed camera space looking down -z (z flipped for OpenGL).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // The first enabled camera tagged "MainCamera", or nullptr.
    static Camera* main();
    // Enabled cameras, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    // Draws this camera now, into its target (outside the frame's own render, e.g. a capture).
    void Render();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
