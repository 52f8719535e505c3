#pragma once
// The race behind a menu, softly out of focus: when its object becomes active it asks the renderer for a
// reduced copy of the next frame's 3D picture (without the interface), blurs it on the CPU and shows it
// in its image over the whole screen. Without a display nothing is captured and the image stays clear.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Image.hpp"

class BlurredBackdrop : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Image> image;
    // Each side of the frame is divided by this before the blur: a quarter-size copy blurred by 4 pixels
    // looks like the full frame blurred by 16, for a sixteenth of the work.
    int reduction = 4;
    int sigma = 4;
    // Multiplied onto the blurred picture (a menu's own tint, as the dim it replaces).
    engine::Color tint = engine::Color(1, 1, 1, 1);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The picture shown (null until the first capture has arrived).
    const std::shared_ptr<engine::Texture2D>& texture() const { return texture_; }
    // Blurs a captured picture into the image at once (the capture's own path, and tests).
    void Show(std::vector<engine::Color32>& pixels, int width, int height);

private:
    struct Pending {
        std::vector<engine::Color32> pixels;
        int width = 0, height = 0;
        bool ready = false;
    };
    // Shared with the renderer's callback, which may arrive after this component is gone.
    std::shared_ptr<Pending> pending_;
    std::shared_ptr<engine::Texture2D> texture_;
};
