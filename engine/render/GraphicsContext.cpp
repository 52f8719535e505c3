#include "engine/render/GraphicsContext.hpp"

#include <SDL.h>
#include <dlfcn.h>

#include <epoxy/gl.h>
#include <cstdlib>

#include "engine/core/Log.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/detail/GLDevice.hpp"
#include "engine/render/Graphics.hpp"

namespace engine {
namespace {

struct ContextState {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool vsync = false;
    bool ownsVideo = false;
};
ContextState& C() {
    static ContextState c;
    return c;
}

// Mesa's software driver leaks a little when it is unloaded after the last context goes, which the
// sanitizer runs report as an unknown-module leak. Keeping the driver mapped for the life of the
// process avoids the unload (and costs nothing: it would be loaded again by the next context).
void PinGlDriver() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* candidates[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                                "/usr/lib64/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"};
    for (const char* path : candidates)
        if (dlopen(path, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL)) break;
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
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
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
        if (error) *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        Destroy();
        return false;
    }
    SDL_GL_MakeCurrent(c.window, c.gl);
    if (epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 is not available";
        Destroy();
        return false;
    }
    c.vsync = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    gl::OnContextCreated();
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
        Graphics::OnContextDestroyed();
        gl::OnContextDestroyed();
        SDL_GL_DeleteContext(c.gl);
        c.gl = nullptr;
    }
    if (c.window) {
        SDL_DestroyWindow(c.window);
        c.window = nullptr;
    }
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

bool GraphicsContext::vsyncActive() {
    return C().vsync;
}

void GraphicsContext::Present() {
    if (C().window && C().gl) SDL_GL_SwapWindow(C().window);
}

void GraphicsContext::SyncScreenSize() {
    if (!C().window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(C().window, &w, &h);
    Screen::SetSize(w, h);
}

void* GraphicsContext::nativeWindow() {
    return C().window;
}

unsigned GraphicsContext::windowId() {
    return C().window ? SDL_GetWindowID(C().window) : 0;
}

}  // namespace engine
