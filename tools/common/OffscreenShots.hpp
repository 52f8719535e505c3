#pragma once
// The start every picture tool shares: the output folder, a fresh store of the tool's own in the
// temporary folder (so a run never touches a player's progress), and a phone-shaped 720x1280 offscreen
// picture.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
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

}  // namespace tools
