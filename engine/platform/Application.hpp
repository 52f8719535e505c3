#pragma once
// The application as the game sees it: pause and quit notices, frame rate, network, web pages, data folder.
#include <string>

#include "engine/platform/SystemServices.hpp"

namespace engine {

class Application {
public:
    // -1: the display's rate (vsync in a window, the fixed frame time headless).
    static int targetFrameRate() { return targetFrameRate_; }
    static void set_targetFrameRate(int fps) { targetFrameRate_ = fps <= 0 ? -1 : fps; }

    // Window drivers call this on minimise / focus loss (true) and on return (false); every active
    // behaviour gets OnApplicationPause once per change.
    static void SetPaused(bool paused);
    static bool isPaused() { return paused_; }

    // Every behaviour gets OnApplicationQuit once; the drivers stop after the current frame.
    static void Quit();

    static NetworkReachability internetReachability() { return SystemServices::InternetReachability(); }
    // http and https only, started without a shell; anything else is refused with a log line.
    static bool OpenURL(const std::string& url) { return SystemServices::OpenURL(url); }
    static std::string persistentDataPath() { return SystemServices::UserDataFolder(); }

    static void ResetForTests() {
        paused_ = false;
        targetFrameRate_ = -1;
    }

private:
    static inline int targetFrameRate_ = -1;
    static inline bool paused_ = false;
};

}  // namespace engine
