#pragma once
// Conversions between screen pixels (bottom-left origin) and interface rectangles. `cam` is the camera
// that sees the rectangle's canvas: nullptr for an overlay canvas, whose world space is screen pixels.
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class Camera;
}

namespace engine::ui {

class RectTransform;

struct RectTransformUtility {
    // The point of the rectangle's plane under `screenPoint`, in the rectangle's local space. False
    // when the plane is edge-on to the view (or behind the camera).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* cam, Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* cam, Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* cam);
    static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
    // A ray through a screen point: straight into the screen for overlay canvases (cam nullptr).
    static void ScreenPointToRay(const Camera* cam, Vector2 screenPoint, Vector3& origin, Vector3& direction);
};

}  // namespace engine::ui
