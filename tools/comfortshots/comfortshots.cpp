// comfortshots: pictures of the comfort features for checking them by eye. Races a level once with
// one seed to leave a best run, then again with another seed and the ghost of the first riding
// along, saving the frames where the ghost is close beside the player (ghost-*.png); with
// --colour-blind, the second race uses the colour-blind-safe obstacles and saves the frames where one
// is in front of the player (colour-blind-*.png).
//
//   SDL_VIDEODRIVER=offscreen comfortshots "Stages/Stage 1" 1 4 docs/screenshots/ [--colour-blind]
//   SDL_VIDEODRIVER=offscreen comfortshots --close-up docs/screenshots/   (both looks of the obstacles)
//   SDL_VIDEODRIVER=offscreen comfortshots --settings settings.png         (the panel with the switches)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/DataReader.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "game/builders/LevelBuilder.hpp"
#include "game/builders/RaceLook.hpp"
#include "game/builders/RaceScene.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/ComfortSettings.hpp"
#include "game/core/User.hpp"
#include "game/drive/Autopilot.hpp"
#include "game/race/Boat.hpp"
#include "game/race/GhostBoat.hpp"
#include "game/race/RunRecorder.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UISettings.hpp"
#include "game/ui/UIToggles.hpp"

using namespace engine;

namespace {

// A close look at a deadly block and a bouncer side by side on a short straight, in the look the
// comfort switch asks for.
int ObstacleCloseUp(const std::string& path, bool colourBlind) {
    ComfortSettings::Set(ComfortSettings::Switch::ColourBlindSafe, colourBlind);
    RegisterRaceContent();
    const std::string level =
        R"({"kind": "Level", "track": {"width": 7, "pitch": 3, "pieces": [{"type": "straight", )"
        R"("length": 80}]}, "start": {"at": 4}, "finish": {"at": 70}, "objects": [)"
        R"({"kind": "deadly", "at": 14, "x": -1.6, "size": [2, 1, 0.8]},)"
        R"({"kind": "bouncer", "at": 14, "x": 1.7, "size": [2, 0.9, 1]}]})";
    auto data = DataReader::FromString(level, "close-up.json");
    GameObject* built = data ? LevelBuilder::Build(*data, "Stages/Close Up") : nullptr;
    if (!built) return 1;
    RaceLook::Apply(nullptr);
    // The course falls away along +z at the level's pitch: sit just above it, looking down the slope.
    auto* eye = GameObject::Create("Eye");
    auto* camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 50;
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = Color(0.25f, 0.71f, 0.95f, 1.0f);
    const Vector3 target(0, -14 * std::tan(3 * Mathf::Deg2Rad) + 0.4f, 14);
    eye->transform()->set_position(target + Vector3(0, 2.2f, -6.5f));
    eye->transform()->LookAt(target);
    for (int i = 0; i < 10; ++i)
        AppLoop::Frame(1.0 / 60.0);
    const bool ok = Graphics::SaveScreenshot(path);
    SceneManager::UnloadAll();
    return ok ? 0 : 1;
}

}  // namespace

// The settings panel with the comfort switches, opened over the start screen.
int SettingsPanel(const std::string& path) {
    RegisterGameScenes();
    SceneManager::LoadSceneImmediate(HC::Core::User::kGameSceneIndex);
    for (int i = 0; i < 90; ++i)
        AppLoop::Frame(1.0 / 60.0);
    if (auto* settings = UIManager::GetModule<UISettings>()) {
        settings->Show();
        AppLoop::Frame(1.0 / 60.0);
        // The comfort switches are on the card's second tab.
        if (auto* tabs = settings->GetComponentInChildren<UIToggles>()) tabs->SwitchToggle(1);
    }
    for (int i = 0; i < 60; ++i)
        AppLoop::Frame(1.0 / 60.0);
    const bool ok = Graphics::SaveScreenshot(path);
    AppLoop::Shutdown();
    SceneManager::UnloadAll();
    return ok ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--settings") {
        const std::string data = (std::filesystem::temp_directory_path() / "comfortshots").string();
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        PlayerPrefs::Open(data + "/prefs.db");
        Screen::SetSize(720, 1280);
        std::string error;
        if (!GraphicsContext::Create(GraphicsContext::Options::Offscreen(720, 1280), &error)) return 1;
        ComfortSettings::Set(ComfortSettings::Switch::ReducedMotion, true);
        const int rc = SettingsPanel(argv[2]);
        GraphicsContext::Destroy();
        PlayerPrefs::Close();
        return rc;
    }
    if (argc == 3 && std::string(argv[1]) == "--close-up") {
        GraphicsContext::Options g = GraphicsContext::Options::Offscreen(720, 720);
        std::string error;
        if (!GraphicsContext::Create(g, &error)) return 1;
        Screen::SetSize(720, 720);
        const std::string dir = argv[2];
        std::filesystem::create_directories(dir);
        int rc = ObstacleCloseUp(dir + "/obstacles-standard.png", false);
        rc |= ObstacleCloseUp(dir + "/obstacles-colour-blind.png", true);
        GraphicsContext::Destroy();
        return rc;
    }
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
    int saved = 0, last = -1000;
    std::vector<Ref<Transform>> obstacles;
    o.onFrame = [&](int frame) {
        auto* me = dynamic_cast<Boat*>(HC::Core::Player::user.get());
        GhostBoat* ghost = GhostBoat::instance.get();
        HC::Core::User* session = HC::Core::User::instance.get();
        if (!me || !session || !session->gameIsRunning) return;
        if (colourBlind) {
            // A deadly block or a bouncer 5 to 9 m ahead, in the middle of the view.
            // Tiles come and go around the player: look again every half second.
            if (frame % 30 == 0) obstacles.clear();
            if (obstacles.empty())
                for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
                    for (Transform* t : root->GetComponentsInChildren<Transform>(true))
                        if (t->gameObject()->name == "Deadly" || t->gameObject()->name == "Bouncer")
                            obstacles.emplace_back(t);
            for (const Ref<Transform>& t : obstacles) {
                if (!t) continue;
                const Vector3 d = t->position() - me->transform()->position();
                if (saved < 6 && frame - last > 45 && d.z > 5 && d.z < 9 && std::fabs(d.x) < 3) {
                    Graphics::SaveScreenshot(dir + "/colour-blind-" + t->gameObject()->name + "-" +
                                             std::to_string(++saved) + ".png");
                    last = frame;
                }
            }
            return;
        }
        if (!ghost || !ghost->riding()) return;
        const Vector3 d = ghost->transform()->position() - me->transform()->position();
        // Beside and a little ahead, where the onboard camera sees it whole.
        if (saved < 3 && frame - last > 90 && d.z > 1.5f && d.z < 6 && std::fabs(d.x) > 0.8f) {
            Graphics::SaveScreenshot(dir + "/ghost-" + std::to_string(++saved) + ".png");
            last = frame;
        }
    };
    AutopilotReport second = RunAutopilot(o);
    std::printf("comfortshots: second race %s, %.2f s, %d pictures\n", second.result.c_str(),
                second.race_time, saved);
    AppLoop::Shutdown();
    SceneManager::UnloadAll();
    GraphicsContext::Destroy();
    PlayerPrefs::Close();
    return 0;
}
