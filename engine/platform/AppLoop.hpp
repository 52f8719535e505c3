#pragma once
#include <functional>

namespace engine {

// The frame, in the order every timing rule of the game assumes. Drivers (headless, window) call
// Frame once per displayed frame with the real or simulated frame time.
class AppLoop {
public:
    static void Frame(double unscaledDeltaSeconds);

    static void RequestQuit();
    static bool quitRequested();
    // Sends OnApplicationQuit to every behaviour (once) and stops the drivers.
    static void Shutdown();
    static void ResetForTests();
};

// Runs frames with a fixed frame time and no window: the same result for the same seed.
class HeadlessDriver {
public:
    double frameTime = 1.0 / 60.0;
    // Runs `frames` frames (or until quit). Returns the frames run.
    int Run(int frames);
    // Runs until `done` is true (checked after each frame), quit, or maxFrames. Returns the frames run.
    int RunUntil(const std::function<bool()>& done, int maxFrames);
};

}  // namespace engine
