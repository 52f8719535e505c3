#pragma once
// What every picture tool shares: the start (the output folder, a fresh store of the tool's own in the
// temporary folder, so a run never touches a player's progress, and a phone-shaped 720x1280 offscreen
// picture), running the game's frames, saving a picture, a list of timed shots, and the end.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"

namespace tools {

// False, with the reason on stderr, when nothing can be rendered offscreen.
inline bool StartOffscreenShots(const char* tool, const std::string& outDir) {
    std::filesystem::create_directories(outDir);
    const std::string data = (std::filesystem::temp_directory_path() / tool).string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    engine::PlayerPrefs::Open(data + "/prefs.db");
    engine::Screen::SetSize(720, 1280);
    std::string error;
    if (!engine::GraphicsContext::Create(engine::GraphicsContext::Options::Offscreen(720, 1280), &error)) {
        std::fprintf(stderr, "%s: cannot render offscreen: %s\n", tool, error.c_str());
        return false;
    }
    return true;
}

constexpr double kShotFrame = 1.0 / 60.0;

// Runs the game's frames for `seconds` of game time.
inline void RunFor(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kShotFrame + 0.5); ++i)
        engine::AppLoop::Frame(kShotFrame);
}

// Runs frames until `ready` holds (at most `limit` seconds).
inline bool RunUntil(const std::function<bool()>& ready, double limit) {
    for (double t = 0; t < limit; t += kShotFrame) {
        if (ready()) return true;
        engine::AppLoop::Frame(kShotFrame);
    }
    return ready();
}

// Writes the picture on screen now as outDir/name, and says so.
inline bool SaveShot(const char* tool, const std::string& outDir, const std::string& name) {
    const std::string path = outDir + "/" + name;
    const bool ok = engine::Graphics::SaveScreenshot(path);
    std::printf("%s: %s %s\n", tool, ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

// One step of a picture run: what to open, how long to let it play, and the picture to take then.
struct Shot {
    const char* file;            // empty: no picture, only the step
    std::function<void()> open;  // may be empty: keep what the previous shot opened
    float seconds;               // game time to run before the picture
};

// Runs the shots in order; the number of pictures that could not be written.
inline int RunShots(const char* tool, const std::string& outDir, const std::vector<Shot>& shots) {
    int failed = 0;
    for (const Shot& shot : shots) {
        if (shot.open) shot.open();
        RunFor(shot.seconds);
        if (*shot.file && !SaveShot(tool, outDir, shot.file)) ++failed;
    }
    return failed;
}

// Ends a picture run: the game's objects, the drawing context and the tool's store.
inline void EndOffscreenShots() {
    engine::AppLoop::Shutdown();
    engine::SceneManager::UnloadAll();
    engine::GraphicsContext::Destroy();
    engine::PlayerPrefs::Close();
}

}  // namespace tools
