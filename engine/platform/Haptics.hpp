#pragma once
// Short vibration taps (light, medium, heavy) behind one switch. The settings screen turns the switch off;
// while it is off every tap is dropped before it reaches the device. Main thread only.
#include <memory>

namespace engine {

class Haptics {
public:
    enum class Tap { Light, Medium, Heavy };

    // What actually vibrates: a controller's rumble on the desktop, a recorder in tests.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual void Play(Tap tap) = 0;
    };

    static void Light() { Play(Tap::Light); }
    static void Medium() { Play(Tap::Medium); }
    static void Heavy() { Play(Tap::Heavy); }
    // Does nothing while the switch is off or no backend is installed.
    static void Play(Tap tap);

    static bool enabled() { return enabled_; }
    static void set_enabled(bool on) { enabled_ = on; }

    // Shared so a test can keep the recorder it installed; null drops every tap.
    static void SetBackend(std::shared_ptr<Backend> backend);
    static Backend* backend();

    // Switch on, no backend.
    static void ResetForTests();

private:
    static inline bool enabled_ = true;
};

const char* ToString(Haptics::Tap tap);

}  // namespace engine
