/*
 * Each activation runs one capture. OnEnable gives the renderer a callback that fills a shared
 * Pending block, Update collects the block once it is ready, and Show blurs the pixels and puts
 * them into the image.
 */
#include "game/graphics/BlurredBackdrop.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/ui/Sprite.hpp"
#include "game/graphics/ParallelGaussianBlur.hpp"

using namespace engine;

void BlurredBackdrop::OnEnable() {
    if (!image) image = GetComponent<ui::Image>();
    // Alpha 0 keeps the image invisible until Show sets the full tint.
    if (image) image->color = Color(tint.r, tint.g, tint.b, 0);
    auto pending = std::make_shared<Pending>();
    pending_ = pending;
    // The renderer calls back mid-frame; the picture is taken into the interface at the next update.
    Graphics::RequestCameraCapture(reduction, [pending](std::vector<Color32>& pixels, int w, int h) {
        pending->pixels.swap(pixels);
        pending->width = w;
        pending->height = h;
        pending->ready = true;
    });
}

void BlurredBackdrop::OnDisable() {
    // A capture still on its way then fills a block that no Update reads.
    pending_.reset();
}

void BlurredBackdrop::Update() {
    if (!pending_ || !pending_->ready) return;
    // Moving the pointer out empties pending_, so one capture is shown once and later updates
    // return early.
    std::shared_ptr<Pending> p = std::move(pending_);
    Show(p->pixels, p->width, p->height);
}

void BlurredBackdrop::Show(std::vector<Color32>& pixels, int width, int height) {
    // An empty or mismatched capture leaves the previous picture in place.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    for (Color32& c : pixels)
        c.a = 255;  // the frame has no transparency of its own
    // The texture is kept while the size stays the same and is only refilled.
    if (!texture_ || texture_->width() != width || texture_->height() != height) {
        texture_ = Texture2D::Create(width, height, false);
        texture_->set_wrapMode(TextureWrapMode::Clamp);
        texture_->name = "Blurred Backdrop";
    }
    texture_->SetPixels32(pixels);
    HC::Core::ParallelGaussianBlur::GaussianBlur(*texture_, sigma);
    if (!image) return;
    image->sprite = ui::Sprite::Create(texture_);
    image->color = tint;
    image->SetAllDirty();
}
