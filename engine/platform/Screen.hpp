#pragma once
// The size of the game's screen in pixels (the window's drawable, or the offscreen target).
// Headless runs keep the phone-shaped default so layout and input work the same.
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

private:
    static inline int width_ = 720, height_ = 1280;
    static inline float dpi_ = 96.0f;
};

}  // namespace engine
