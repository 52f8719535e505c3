#pragma once
// Runs the app loop in a window: one AppLoop::Frame per displayed frame with the measured frame time,
// presented with vsync or paced to targetFrameRate. During the input phase it polls SDL, hands every
// event to WindowEvents, keeps Screen at the drawable size, pauses the application when the window is
// minimised or loses focus (resumes when it comes back) and shuts the loop down when the window closes.
#include <string>

#include "engine/render/GraphicsContext.hpp"

namespace engine {

class WindowDriver {
public:
    // Frames per second to pace to when vsync is off or unavailable; 0 runs unpaced.
    static inline int targetFrameRate = 60;

    WindowDriver() = default;
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Opens the window and its context; false (with the reason) when that is impossible.
    bool Open(const GraphicsContext::Options& options, std::string* error = nullptr);
    void Close();
    bool isOpen() const { return open_; }

    // Runs frames until quit or `maxFrames` (negative: no limit). Returns the frames run.
    int Run(int maxFrames = -1);
    // One frame of `dt` seconds (negative: measured), then present.
    void RunFrame(double dt = -1.0);

    // True while the window is minimised or unfocused (the application was told it is paused).
    static bool applicationPaused();
    // The input-phase work: poll and dispatch every pending event. Public so a test can run it.
    static void PollEvents();

private:
    bool open_ = false;
    int hookId_ = 0;
    unsigned long long lastCounter_ = 0;
};

}  // namespace engine
