#pragma once
// The game's canvas (scaled from 1080x1920, drawn over the cameras) with its screen registry, the black
// fade and the boot cover; and the loading screen's picture, which the boot scene shows and the game
// scene's first start lays over itself while it fades in.
class UIManager;
namespace engine {
class Transform;
namespace ui {
class Slider;
}
}  // namespace engine

// The canvas with its registry and the black fade, and no screens; left inactive when `active` is
// false, for a caller that fills it first.
UIManager* BuildCanvas(bool active = true);
// The loading screen's picture (sky, title, bar at 0) under `root`; its bar.
engine::ui::Slider* BuildLoadingLook(engine::Transform* root);
