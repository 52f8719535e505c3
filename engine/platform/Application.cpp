/*
 * Passes pause changes and quit requests on to the game's behaviours, dropping repeated pause
 * states.
 */
#include "engine/platform/Application.hpp"

#include "engine/core/FrameRunner.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/AppLoop.hpp"

namespace engine {

void Application::SetPaused(bool paused) {
    if (paused_ == paused) return;
    // Stored before the broadcast so behaviours that ask isPaused() during the notice get the new
    // state.
    paused_ = paused;
    Log::Debug("Application ", paused ? "paused" : "resumed");
    FrameRunner::BroadcastApplicationPause(paused);
}

void Application::Quit() {
    AppLoop::Shutdown();
}

namespace {
[[maybe_unused]] const bool registered =
    Statics::Add("Application", Statics::Order::Engine, [] { Application::ResetForTests(); });
}  // namespace

}  // namespace engine
