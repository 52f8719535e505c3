/*
 * Opens the graphics context, feeds SDL events to the app and runs its frames. Open registers
 * PollEvents as an input-phase hook, so events are drained from within AppLoop::Frame and Run only
 * runs, presents and paces. Window events update one FocusState shared by the whole process, from
 * which UpdatePause works out the pause and Run picks its frame rate. Close removes the hook
 * before it destroys the context, and Run returns 0 at once unless Open has succeeded.
 */
#include "engine/render/WindowDriver.hpp"
#include "engine/platform/Application.hpp"

#include <SDL.h>

#include "engine/core/FrameHooks.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/WindowEvents.hpp"

namespace engine {
namespace {

struct FocusState {
    bool minimized = false;
    bool focused = true;
    bool paused = false;
};
FocusState& F() {
    static FocusState f;
    return f;
}

// A phone app pauses when it goes to the background; a window does when minimised or unfocused.
void UpdatePause() {
    auto& f = F();
    const bool paused = f.minimized || !f.focused;
    // Only a change of the combined result is passed on: minimising a window that has already lost
    // focus sets a second flag, but the application hears of one pause.
    if (paused == f.paused) return;
    f.paused = paused;
    Application::SetPaused(paused);
}

void HandleWindowEvent(const SDL_WindowEvent& w) {
    // Events of other windows must not pause or close the game; PollEvents still hands them to
    // WindowEvents.
    if (w.windowID != GraphicsContext::windowId()) return;
    auto& f = F();
    switch (w.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            f.minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            f.minimized = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            f.focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            f.focused = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            GraphicsContext::SyncScreenSize();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            AppLoop::Shutdown();
            break;
        default:
            break;
    }
    UpdatePause();
}

}  // namespace

WindowDriver::~WindowDriver() {
    Close();
}

bool WindowDriver::Open(const GraphicsContext::Options& options, std::string* error) {
    if (open_) return true;
    if (!GraphicsContext::Create(options, error)) return false;
    // FocusState outlives a window, so flags left by the previous one are cleared before the new
    // one's events arrive.
    F() = FocusState{};
    hookId_ = FrameHooks::Add(
        FrameHooks::Phase::PollInput, [] { PollEvents(); }, -100);
    open_ = true;
    lastCounter_ = 0;
    return true;
}

void WindowDriver::Close() {
    if (!open_) return;
    FrameHooks::Remove(hookId_);
    hookId_ = 0;
    GraphicsContext::Destroy();
    open_ = false;
}

bool WindowDriver::applicationPaused() {
    return F().paused;
}

void WindowDriver::PollEvents() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) AppLoop::Shutdown();
        // F11 is the window's own key, as on any desktop program: full screen and back.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat &&
            e.key.windowID == GraphicsContext::windowId())
            GraphicsContext::ToggleFullscreen();
        if (e.type == SDL_WINDOWEVENT) HandleWindowEvent(e.window);
        WindowEvents::Dispatch(e);
    }
}

void WindowDriver::RunFrame(double dt) {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 now = SDL_GetPerformanceCounter();
    if (dt < 0) {
        // Zero means no frame has been measured yet, which counts as 1/60 s. Later, with a 10 MHz
        // counter, 200,000 ticks since the last measured frame give 0.02 s. A caller's own dt
        // leaves lastCounter_ alone.
        dt = lastCounter_ ? static_cast<double>(now - lastCounter_) / static_cast<double>(freq) : 1.0 / 60.0;
        lastCounter_ = now;
    }
    AppLoop::Frame(dt);
    GraphicsContext::Present();
}

int WindowDriver::Run(int maxFrames) {
    if (!open_) return 0;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    int frames = 0;
    // Keeps time spent before this run, such as loading, out of the first frame's step.
    lastCounter_ = 0;
    while (!AppLoop::quitRequested() && (maxFrames < 0 || frames < maxFrames)) {
        const Uint64 start = SDL_GetPerformanceCounter();
        RunFrame();
        ++frames;
        // Pace to the target rate when vsync does not (offscreen, or swap interval refused); a
        // minimised window idles at a few frames per second.
        int rate = F().minimized ? 10 : (GraphicsContext::vsyncActive() ? 0 : targetFrameRate);
        if (GraphicsContext::videoDriver() == "offscreen" && !F().minimized) rate = targetFrameRate;
        if (rate > 0) {
            // At a rate of 60 the budget is 16.67 ms; a frame that took 5.2 ms leaves 11.47 ms,
            // which the cast cuts to a delay of 11 ms.
            const double budget = 1.0 / rate;
            const double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq);
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
    }
    return frames;
}

}  // namespace engine
