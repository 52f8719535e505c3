#pragma once
// Internal: where the interface plugs into the frame. The first canvas registers the hooks: pointer
// routing after the input poll, and at the render phase the canvases' layout and drawing.
namespace engine::ui::detail {

void EnsureUISystem();

// Pointer routing runs after Input's poll (Input::kPollPriority); drawing after the 3D cameras.
constexpr int kEventPriority = 200;
constexpr int kRenderPriority = 1000;

}  // namespace engine::ui::detail
