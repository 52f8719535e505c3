#pragma once
// Internal: where the interface plugs into the frame. The first canvas registers the hooks: pointer
// routing after the input poll, and at the render phase the canvases' layout and drawing.
namespace engine::ui::detail {

void EnsureUISystem();

// Pointer routing runs after Input's poll (Input::kPollPriority). Layout runs at the start of the render
// phase, before the renderer's frame, whose overlay pass then draws the canvases over the cameras.
constexpr int kEventPriority = 200;
constexpr int kLayoutPriority = -1000;

}  // namespace engine::ui::detail
