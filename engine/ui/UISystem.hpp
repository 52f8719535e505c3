#pragma once
// Internal: where the interface plugs into the frame. The first canvas registers the hooks: pointer
// routing after the input poll, and at the render phase the canvases' layout and drawing.
#include <cstdint>

#include "engine/core/FastCast.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine::ui::detail {

void EnsureUISystem();

// What the canvas and layout passes look for among an object's components, as bits. The passes ask
// it of every element twice a frame, so it is remembered on the element's RectTransform until the
// object's components change; whether each one is enabled is still asked every time. An object
// without a RectTransform answers every bit (look at its components).
enum UIPart : uint32_t {
    kPartGraphic = 1u << 0,
    kPartCanvasGroup = 1u << 1,
    kPartRectMask = 1u << 2,
    kPartLayoutController = 1u << 3,
    kPartLayoutElement = 1u << 4,
    kPartCanvas = 1u << 5,
};
inline uint32_t PartsOf(const GameObject* go) {
    auto* rt = FastCast<RectTransform>(go->transform());
    return rt ? rt->uiParts() : ~0u;
}
// True when one of the object's layout controllers is enabled (what makes a canvas lay out).
bool HasEnabledLayoutController(const GameObject* go);

// Pointer routing runs after Input's poll (Input::kPollPriority). Layout runs at the start of the render
// phase, before the renderer's frame, whose overlay pass then draws the canvases over the cameras.
constexpr int kEventPriority = 200;
constexpr int kLayoutPriority = -1000;

}  // namespace engine::ui::detail
