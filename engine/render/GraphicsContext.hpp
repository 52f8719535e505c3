#pragma once
// The window (or offscreen surface) and its OpenGL 3.3 core context; in the browser, the page's canvas
// and its WebGL 2 (OpenGL ES 3.0) context. One at a time. Offscreen contexts use SDL's offscreen video
// driver (EGL, no X server) and serve tests and screenshots. Creating a
// context hooks the renderer into the frame's Render phase; destroying it unhooks it.
#include <string>

namespace engine {

class GraphicsContext {
public:
    struct Options {
        std::string title = "Flume Rush";
        int width = 720;
        int height = 1280;
        bool offscreen = false;  // ask SDL for its offscreen driver (SDL_VIDEODRIVER still wins)
        bool visible = true;
        bool resizable = true;
        bool vsync = true;
        // OpenGL ES 3.0, the browser's dialect, instead of 3.3 core (the browser build always uses it;
        // FLUME_GLES=1 in the environment asks for it too), so the web's GL path runs on the desktop.
        bool gles = false;
        // An invisible offscreen target of w x h, drawn as fast as it can: tests, screenshots, benchmarks.
        static Options Offscreen(int w = 720, int h = 1280) {
            Options o;
            o.width = w;
            o.height = h;
            o.offscreen = true;
            o.visible = false;
            o.vsync = false;
            return o;
        }
    };

    // False, with the reason in `error`, when no window or context could be made.
    static bool Create(const Options& options, std::string* error = nullptr);
    static void Destroy();
    static bool exists();
    // SDL's video driver in use ("x11", "wayland", "offscreen"), empty without a context.
    static std::string videoDriver();
    static bool vsyncActive();
    // Whether the context is OpenGL ES (WebGL 2 in the browser).
    static bool isES();
    // Shows the frame (swaps buffers).
    static void Present();
    // Reads the drawable size into Screen (after a resize). A visible window keeps the shape it was
    // opened with (the phone's): in a window of another shape the picture is letterboxed.
    static void SyncScreenSize();
    // Full screen on the window's display and back (F11); nothing for offscreen targets.
    static void ToggleFullscreen();
    // Where a picture of shapeW:shapeH sits in a drawable: the largest that fits, centred.
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    };
    static Placement Letterbox(int drawableW, int drawableH, int shapeW, int shapeH);
    // The SDL_Window, for the window driver; opaque elsewhere.
    static void* nativeWindow();
    static unsigned windowId();
};

}  // namespace engine
