#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"

namespace engine::ui {

Camera* Canvas::eventCamera() const {
    return nullptr;
}

bool Canvas::PlaceInFrontOfCamera() {
    return false;
}

void Canvas::FaceCamera() {}

void RectTransformUtility::ScreenPointToRay(const Camera*, Vector2 p, Vector3& origin, Vector3& direction) {
    origin = {p.x, p.y, -100000.0f};
    direction = {0, 0, 1};
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera*, Vector3 w) {
    return {w.x, w.y};
}

}  // namespace engine::ui
