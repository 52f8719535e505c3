#pragma once
// The desktop's haptics: a short rumble of the first connected game controller, nothing without one.
// It never starts SDL on its own in a headless run: the controller subsystem is opened only once a
// window (SDL video) exists, or when the app already opened it.
#include <cstdint>

#include "engine/platform/Haptics.hpp"

struct _SDL_GameController;

namespace engine {

class ControllerHaptics : public Haptics::Backend {
public:
    // Motor strengths (0..1, low- and high-frequency motor) and length of each tap.
    struct Pulse {
        float low, high;
        uint32_t milliseconds;
    };
    static Pulse PulseFor(Haptics::Tap tap);

    ControllerHaptics();
    ~ControllerHaptics() override;
    ControllerHaptics(const ControllerHaptics&) = delete;
    ControllerHaptics& operator=(const ControllerHaptics&) = delete;

    void Play(Haptics::Tap tap) override;
    // True when a controller is open (after a tap found one). Unplugging is noticed at the next tap.
    bool connected() const { return controller_ != nullptr; }

    // Haptics::SetBackend(a new ControllerHaptics).
    static void Install();

private:
    bool Open();
    void Close();

    _SDL_GameController* controller_ = nullptr;
    bool ownsSubsystem_ = false;
};

}  // namespace engine
