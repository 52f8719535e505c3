// effectshots: pictures of the race's graphics effects from one autopilot race, for checking them by
// eye: the blurred race behind the pause menu (opened a few seconds in, then resumed), and the finish
// or failure screen the autopilot saves over the blurred race.
//
//   SDL_VIDEODRIVER=offscreen effectshots "Stages/Stage 6" 1 docs/screenshots/
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "game/content/Autopilot.hpp"
#include "game/core/User.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"

using namespace engine;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: effectshots LEVEL SEED OUTDIR\n");
        return 2;
    }
    const std::string level = argv[1], dir = argv[3];
    std::filesystem::create_directories(dir);
    const std::string data = (std::filesystem::temp_directory_path() / "effectshots").string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    PlayerPrefs::Open(data + "/prefs.db");
    Screen::SetSize(720, 1280);
    std::string error;
    if (!GraphicsContext::Create(GraphicsContext::Options::Offscreen(720, 1280), &error)) {
        std::fprintf(stderr, "effectshots: cannot render offscreen: %s\n", error.c_str());
        return 1;
    }
    AutopilotOptions o;
    o.seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    o.level = level;
    o.screenshotDir = dir;
    int running = 0, paused = -1;
    bool pauseShot = false;
    o.onFrame = [&](int) {
        HC::Core::User* session = HC::Core::User::instance.get();
        UIHome* home = UIManager::GetModule<UIHome>();
        if (!session || !home) return;
        if (paused < 0 && session->gameIsRunning && ++running == 240) {
            home->Show();
            paused = 0;
        } else if (paused >= 0 && !pauseShot && ++paused == 40) {
            pauseShot = Graphics::SaveScreenshot(dir + "/pause-blurred.png");
            home->ClickResume();
        }
    };
    AutopilotReport r = RunAutopilot(o);
    std::printf("%s\n", r.Summary().c_str());
    std::printf("effectshots: pause %s\n", pauseShot ? "saved" : "not seen");
    GraphicsContext::Destroy();
    PlayerPrefs::Close();
    return 0;
}
