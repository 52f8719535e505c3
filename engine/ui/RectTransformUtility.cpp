/*
 * Maps a screen point onto a rectangle's plane by casting a ray and intersecting it, then converts
 * the hit to local space and tests it against the rectangle. The three functions build on one
 * another, and a failed hit passes up as false with the output point set to zero.
 */
#include "engine/ui/RectTransformUtility.hpp"

#include "engine/ui/RectTransform.hpp"

namespace engine::ui {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector3& worldPoint) {
    worldPoint = Vector3::zero();
    if (!rect) return false;
    Vector3 origin, dir;
    ScreenPointToRay(cam, screenPoint, origin, dir);
    Vector3 normal = rect->forward();
    float facing = Vector3::Dot(normal, dir);
    if (std::fabs(facing) < 1e-6f) return false;
    // Distance along the normal divided by the ray's progress along it per unit of t: 10 units
    // away at a facing of 0.5 gives t = 20.
    float t = Vector3::Dot(rect->position() - origin, normal) / facing;
    if (t < 0) return false;
    worldPoint = origin + dir * t;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector2& localPoint) {
    localPoint = Vector2::zero();
    Vector3 w;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, w)) return false;
    Vector3 l = rect->InverseTransformPoint(w);
    localPoint = {l.x, l.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
    Rect r = rect->rect();
    // Tested in local space, so rotation and scale are already accounted for; points exactly on an
    // edge count as inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine::ui
