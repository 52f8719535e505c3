// flume: the game. Starts in a window, or headless for tests, simulation and servers.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/SystemServices.hpp"

using namespace engine;

namespace {

struct Options {
    bool headless = false;
    int frames = -1;
    std::optional<uint32_t> seed;
    std::string dataDir;
    std::string logLevel = "info";
};

// Until the game's own scenes exist, "Loading" hands over to an empty "Game".
void RegisterScenes() {
    SceneManager::SetBuildList({
        {"Loading", [] { SceneManager::LoadScene("Game"); }},
        {"Game", [] { GameObject::Create("Game"); }},
    });
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Flume Rush: steer your boat down the water slide and beat the field to the finish."};
    Options opt;
    cli.add_flag("--headless", opt.headless, "Run without a window (fixed 1/60 s frames)");
    cli.add_option("--frames", opt.frames, "Run N frames, then exit")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", opt.seed, "Pin every random generator to this seed");
    cli.add_option("--data-dir", opt.dataDir, "Folder for saves and logs (default: XDG data folder)");
    cli.add_option("--log-level", opt.logLevel, "debug, info, warning, error or off")
        ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}));
    CLI11_PARSE(cli, argc, argv);

    Log::Level level;
    if (Log::ParseLevel(opt.logLevel, level)) Log::SetLevel(level);
    if (opt.seed) Random::PinSeeds(*opt.seed);
    if (!opt.dataDir.empty()) SystemServices::SetUserDataFolder(opt.dataDir);
    const std::string dataDir = SystemServices::UserDataFolder();
    if (!Log::OpenFile(dataDir + "/flume.log"))
        Log::Warning("Cannot write the log file in '", dataDir, "'; logging to the terminal only");
    PlayerPrefs::Open(dataDir + "/prefs.db");

    RegisterScenes();
    SceneManager::LoadSceneImmediate(0);

    HeadlessDriver driver;
    int frames = opt.frames >= 0 ? opt.frames : 600;
    int ran = driver.Run(frames);
    AppLoop::Shutdown();
    std::printf("flume: ran %d frames headless (%.2f s of game time), scene '%s'\n", ran, Time::time(),
                SceneManager::GetActiveScene()->name.c_str());
    SceneManager::UnloadAll();
    PlayerPrefs::Close();
    Log::Close();
    return 0;
}
