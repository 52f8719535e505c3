// comfortshots: pictures of the comfort features for checking them by eye. Races a level once with
// one seed to leave a best run, then again with another seed and the ghost of the first riding
// along, saving the frames where the ghost is close beside the player (ghost-*.png); with
// --colour-blind, the second race uses the colour-blind-safe obstacles and saves the start too.
//
//   SDL_VIDEODRIVER=offscreen comfortshots "Stages/Stage 1" 1 4 docs/screenshots/ [--colour-blind]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "game/content/Autopilot.hpp"
#include "game/core/ComfortSettings.hpp"
#include "game/core/User.hpp"
#include "game/race/Boat.hpp"
#include "game/race/GhostBoat.hpp"
#include "game/race/RunRecorder.hpp"

using namespace engine;

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: comfortshots LEVEL BEST_SEED SEED OUTDIR [--colour-blind]\n");
        return 2;
    }
    const std::string level = argv[1], dir = argv[4];
    const bool colourBlind = argc > 5 && std::string(argv[5]) == "--colour-blind";
    std::filesystem::create_directories(dir);
    const std::string data = (std::filesystem::temp_directory_path() / "comfortshots").string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    PlayerPrefs::Open(data + "/prefs.db");
    RunRecorder::SetFolder(data + "/runs");
    Screen::SetSize(720, 1280);

    AutopilotOptions best;
    best.seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    best.level = level;
    AutopilotReport first = RunAutopilot(best);
    AppLoop::Shutdown();
    SceneManager::UnloadAll();
    AppLoop::ResetForTests();
    std::printf("comfortshots: best run %s, %.2f s\n", first.result.c_str(), first.race_time);

    GraphicsContext::Options g = GraphicsContext::Options::Offscreen(720, 1280);
    std::string error;
    if (!GraphicsContext::Create(g, &error)) {
        std::fprintf(stderr, "comfortshots: cannot render offscreen: %s\n", error.c_str());
        return 1;
    }
    ComfortSettings::Set(ComfortSettings::Switch::ColourBlindSafe, colourBlind);
    AutopilotOptions o;
    o.seed = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
    o.level = level;
    if (colourBlind) o.screenshotDir = dir;
    int saved = 0, last = -1000;
    o.onFrame = [&](int frame) {
        auto* me = dynamic_cast<Boat*>(HC::Core::Player::user.get());
        GhostBoat* ghost = GhostBoat::instance.get();
        HC::Core::User* session = HC::Core::User::instance.get();
        if (colourBlind || !me || !ghost || !ghost->run || !session || !session->gameIsRunning) return;
        const Vector3 d = ghost->transform()->position() - me->transform()->position();
        // Beside and a little ahead, where the onboard camera sees it whole.
        if (saved < 3 && frame - last > 90 && d.z > 1.5f && d.z < 6 && std::fabs(d.x) > 0.8f) {
            Graphics::SaveScreenshot(dir + "/ghost-" + std::to_string(++saved) + ".png");
            last = frame;
        }
    };
    AutopilotReport second = RunAutopilot(o);
    std::printf("comfortshots: second race %s, %.2f s, %d ghost pictures\n", second.result.c_str(),
                second.race_time, saved);
    AppLoop::Shutdown();
    SceneManager::UnloadAll();
    GraphicsContext::Destroy();
    PlayerPrefs::Close();
    return 0;
}
