#pragma once
// The size of the game's screen in pixels (the window's drawable, or the offscreen target).
// Headless runs keep the phone-shaped default so layout and input work the same. A window of another
// shape shows the phone-shaped picture letterboxed: the screen is then the picture, which sits at
// pictureX, pictureY (pixels from the drawable's bottom-left) in a drawable of drawableWidth x
// drawableHeight.
#include "engine/math/Vector2.hpp"

namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    // Set by the window driver (and by tests that need another shape).
    static void SetSize(int w, int h) {
        if (w > 0 && h > 0) {
            width_ = w;
            height_ = h;
        }
    }
    static void SetDpi(float d) { dpi_ = d; }

    // Where the picture sits in the window's drawable (pixels, bottom-left origin). By default the
    // picture fills it.
    static void SetPicturePlacement(int x, int y, int drawableWidth, int drawableHeight) {
        pictureX_ = x;
        pictureY_ = y;
        drawableW_ = drawableWidth;
        drawableH_ = drawableHeight;
    }
    static void ResetPicturePlacement() { pictureX_ = pictureY_ = drawableW_ = drawableH_ = 0; }
    static int pictureX() { return pictureX_; }
    static int pictureY() { return pictureY_; }
    static int drawableWidth() { return drawableW_ > 0 ? drawableW_ : width_; }
    static int drawableHeight() { return drawableH_ > 0 ? drawableH_ : height_; }
    // A point given as a share of the window (0..1 from its top-left corner) in screen pixels of
    // the picture (bottom-left origin); outside 0..width or 0..height when it lies on a bar.
    static Vector2 FromWindowFraction(float fx, float fy) {
        return {fx * static_cast<float>(drawableWidth()) - static_cast<float>(pictureX_),
                (1.0f - fy) * static_cast<float>(drawableHeight()) - static_cast<float>(pictureY_)};
    }

private:
    static inline int width_ = 720, height_ = 1280;
    static inline float dpi_ = 96.0f;
    static inline int pictureX_ = 0, pictureY_ = 0, drawableW_ = 0, drawableH_ = 0;
};

}  // namespace engine
