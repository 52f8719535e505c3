#include "engine/render/GraphicsContext.hpp"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/detail/GLDevice.hpp"

namespace engine {
namespace {

struct ContextState {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool vsync = false;
    bool es = false;
    // True only when Create started SDL's video subsystem itself, so Destroy leaves alone video
    // that was already running.
    bool ownsVideo = false;
    // A visible window keeps the shape it opened with and letterboxes the picture in any other.
    bool letterbox = false;
    // Used as a ratio, not as pixels: 720 by 1280 is the same shape as 9 by 16.
    int shapeW = 9, shapeH = 16;
};
ContextState& C() {
    static ContextState c;
    return c;
}

// Mesa's software driver leaks a little when it is unloaded after the last context goes, which the
// sanitizer runs report as an unknown-module leak. Keeping the driver mapped for the life of the
// process avoids the unload (and costs nothing: it would be loaded again by the next context).
void PinGlDriver() {
#ifndef __EMSCRIPTEN__
    static bool done = false;
    if (done) return;
    done = true;
    const char* candidates[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                                "/usr/lib64/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"};
    for (const char* path : candidates)
        if (dlopen(path, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL)) break;
#endif
}

bool WantES(const GraphicsContext::Options& o) {
#ifdef __EMSCRIPTEN__
    (void)o;
    return true;
#else
    const char* env = std::getenv("FLUME_GLES");
    if (env && *env) return std::string(env) != "0";
    return o.gles;
#endif
}

// The context's version as major*10+minor (33 for 3.3), or 0 when it cannot be read.
int ContextVersion(bool es) {
#ifdef __EMSCRIPTEN__
    (void)es;
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major * 10 + minor;
#else
    if (es == epoxy_is_desktop_gl()) return 0;
    return epoxy_gl_version();
#endif
}

}  // namespace

bool GraphicsContext::Create(const Options& o, std::string* error) {
    auto& c = C();
    if (c.window) {
        if (error) *error = "a graphics context already exists";
        return false;
    }
    PinGlDriver();
    // SDL_VIDEODRIVER in the environment still wins over these. With an X display and no Wayland one,
    // ask for X only: trying Wayland first just prints libwayland's complaints.
    if (o.offscreen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else if (std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error) *error = std::string("no video: ") + SDL_GetError();
            return false;
        }
        c.ownsVideo = true;
    }
    const bool es = WantES(o);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#ifdef __EMSCRIPTEN__
    // The page chooses the canvas's pixels (the picture's size) and its size on screen; SDL's high-DPI
    // mode would multiply the pixels by the screen's density again.
    Uint32 flags = SDL_WINDOW_OPENGL;
#else
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    c.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                o.height, flags);
    if (!c.window) {
        if (error) *error = std::string("no window: ") + SDL_GetError();
        Destroy();
        return false;
    }
    c.gl = SDL_GL_CreateContext(c.window);
    if (!c.gl) {
        if (error)
            *error = std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") +
                     SDL_GetError();
        Destroy();
        return false;
    }
    SDL_GL_MakeCurrent(c.window, c.gl);
    if (ContextVersion(es) < (es ? 30 : 33)) {
        if (error) *error = es ? "OpenGL ES 3.0 is not available" : "OpenGL 3.3 is not available";
        Destroy();
        return false;
    }
    c.vsync = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    c.es = es;
    gl::OnContextCreated(es);
    c.letterbox = !o.offscreen && o.visible && std::string(SDL_GetCurrentVideoDriver()) != "offscreen";
    c.shapeW = std::max(1, o.width);
    c.shapeH = std::max(1, o.height);
    SyncScreenSize();
    Graphics::OnContextCreated();
    Log::Debug("Graphics: ", SDL_GetCurrentVideoDriver(), ", ",
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", GL ",
               reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

void GraphicsContext::Destroy() {
    auto& c = C();
    if (c.gl) {
        // The hooks run while the context still exists; then context, window and video go in the
        // reverse of the order Create made them. Handles are cleared, so a second call skips these
        // steps.
        Graphics::OnContextDestroyed();
        gl::OnContextDestroyed();
        SDL_GL_DeleteContext(c.gl);
        c.gl = nullptr;
    }
    if (c.window) {
        SDL_DestroyWindow(c.window);
        c.window = nullptr;
    }
    c.letterbox = false;
    Screen::ResetPicturePlacement();
    if (c.ownsVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        c.ownsVideo = false;
    }
}

bool GraphicsContext::exists() {
    return C().gl != nullptr;
}

std::string GraphicsContext::videoDriver() {
    const char* d = C().window ? SDL_GetCurrentVideoDriver() : nullptr;
    return d ? d : "";
}

bool GraphicsContext::isES() {
    return C().gl != nullptr && C().es;
}

bool GraphicsContext::vsyncActive() {
    return C().vsync;
}

void GraphicsContext::Present() {
    auto& c = C();
    if (!c.window || !c.gl) return;
    if (const GLuint picture = gl::ScreenFramebuffer()) {
        // Letterboxed: black bars, and the picture copied pixel for pixel into the middle.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, picture);
        // Framebuffer 0 is the window itself. The scissor test would clip both the clear and the
        // blit, so it is off for them.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, Screen::drawableWidth(), Screen::drawableHeight());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const int x = Screen::pictureX(), y = Screen::pictureY();
        glBlitFramebuffer(0, 0, Screen::width(), Screen::height(), x, y, x + Screen::width(),
                          y + Screen::height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl::BindTarget(gl::CurrentTarget());
    }
    SDL_GL_SwapWindow(c.window);
}

// Compares the two shapes by cross-multiplying, in 64 bits so the products do not overflow an int.
// A 1920 by 1080 drawable with shape 720:1280 gives 2457600 against 777600, so it is too wide: the
// width becomes 1080 * 720 / 1280 = 607 and x = (1920 - 607) / 2 = 656. Equal products leave the
// full drawable.
GraphicsContext::Placement GraphicsContext::Letterbox(int drawableW, int drawableH, int shapeW, int shapeH) {
    Placement p{0, 0, drawableW, drawableH};
    if (drawableW <= 0 || drawableH <= 0 || shapeW <= 0 || shapeH <= 0) return p;
    // The widest picture of the phone's shape that fits; integer sizes, centred.
    const long long wide = static_cast<long long>(drawableW) * shapeH,
                    tall = static_cast<long long>(drawableH) * shapeW;
    if (wide > tall)
        p.width = std::max(1, static_cast<int>(static_cast<long long>(drawableH) * shapeW / shapeH));
    else if (wide < tall)
        p.height = std::max(1, static_cast<int>(static_cast<long long>(drawableW) * shapeH / shapeW));
    p.x = (drawableW - p.width) / 2;
    p.y = (drawableH - p.height) / 2;
    return p;
}

void GraphicsContext::SyncScreenSize() {
    auto& c = C();
    if (!c.window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(c.window, &w, &h);
    // Without a usable size the last one stays in force, so Screen does not get a zero width or
    // height.
    if (w <= 0 || h <= 0) return;
    // An offscreen target is the picture itself, whatever its shape; a window shows the phone's.
    const Placement p = c.letterbox ? Letterbox(w, h, c.shapeW, c.shapeH) : Placement{0, 0, w, h};
    Screen::SetSize(p.width, p.height);
    Screen::SetPicturePlacement(p.x, p.y, w, h);
    // 0 by 0 when the picture fills the drawable, otherwise the picture's own size, such as 607 by
    // 1080.
    gl::SetScreenFramebuffer(p.width == w && p.height == h ? 0 : p.width,
                             p.width == w && p.height == h ? 0 : p.height);
}

void GraphicsContext::ToggleFullscreen() {
    SDL_Window* w = C().window;
    if (!w || !C().letterbox) return;
    const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning("Graphics: cannot switch full screen: ", SDL_GetError());
    SyncScreenSize();
}

void* GraphicsContext::nativeWindow() {
    return C().window;
}

unsigned GraphicsContext::windowId() {
    return C().window ? SDL_GetWindowID(C().window) : 0;
}

}  // namespace engine
