#include "engine/input/Input.hpp"
#include "engine/ui/EventSystem.hpp"

namespace engine::ui::detail {

// The mouse as pointer -1; on a touch screen, every finger by its id (the first finger also drives
// the mouse there, so reading both would route one finger twice).
void DefaultPointerSource(std::vector<PointerSample>& out) {
    if (Input::touchSupported()) {
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            PointerSample s;
            s.pointerId = t.fingerId;
            s.position = t.position;
            s.pressedThisFrame = t.phase == TouchPhase::Began;
            s.releasedThisFrame = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            s.held = !s.releasedThisFrame;
            out.push_back(s);
        }
        return;
    }
    Vector3 p = Input::mousePosition();
    PointerSample s;
    s.pointerId = -1;
    s.position = {p.x, p.y};
    s.pressedThisFrame = Input::GetMouseButtonDown(0);
    s.releasedThisFrame = Input::GetMouseButtonUp(0);
    s.held = Input::GetMouseButton(0);
    out.push_back(s);
}

}  // namespace engine::ui::detail
