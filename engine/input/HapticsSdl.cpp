/*
 * Turns a tap into a short controller rumble, finding the controller lazily. Each Play calls Open,
 * which reuses the attached controller or scans for another, so plugging and unplugging need no
 * event handling. SDL may shut down before this object does, so the handle is used only after
 * checking that the subsystem still runs.
 */
#include "engine/input/HapticsSdl.hpp"

#include <SDL.h>

#include <memory>

#include "engine/core/Log.hpp"

namespace engine {

ControllerHaptics::Pulse ControllerHaptics::PulseFor(Haptics::Tap tap) {
    switch (tap) {
        case Haptics::Tap::Light:
            return {0.15f, 0.35f, 25};
        case Haptics::Tap::Medium:
            return {0.40f, 0.60f, 40};
        case Haptics::Tap::Heavy:
            return {1.00f, 1.00f, 70};
    }
    return {0, 0, 0};
}

ControllerHaptics::ControllerHaptics() = default;

ControllerHaptics::~ControllerHaptics() {
    Close();
    // The controller is closed first, and the subsystem is quit only if Open started it here.
    if (ownsSubsystem_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void ControllerHaptics::Install() {
    Haptics::SetBackend(std::make_shared<ControllerHaptics>());
}

bool ControllerHaptics::Open() {
    // Whoever quit SDL has closed the controller with it.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) controller_ = nullptr;
    if (controller_) {
        if (SDL_GameControllerGetAttached(controller_)) return true;
        // The held controller was unplugged; drop it and look for another below.
        Close();
    }
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        // Headless runs and tests never pay for a device scan.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
        ownsSubsystem_ = true;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            controller_ = c;
            Log::Debug("Haptics: rumble on controller '", SDL_GameControllerName(c), "'");
            return true;
        }
    }
    return false;
}

void ControllerHaptics::Close() {
    if (controller_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
}

void ControllerHaptics::Play(Haptics::Tap tap) {
    if (!Open()) return;
    Pulse p = PulseFor(tap);
    // Rounds to the nearest motor step; 1.0 gives 65535.5, cut to 65535, the largest Uint16.
    auto motor = [](float v) { return static_cast<Uint16>(v * 65535.0f + 0.5f); };
    // A controller without motors refuses; that is the same as no controller.
    SDL_GameControllerRumble(controller_, motor(p.low), motor(p.high), p.milliseconds);
}

}  // namespace engine
