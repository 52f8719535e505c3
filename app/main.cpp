// flume: the game. Starts in a window, or headless for tests, simulation and servers.
#include <stdlib.h>
#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

#include "engine/audio/Audio.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/AnalyticsSdk.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/DataFolderLock.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/platform/SystemServices.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/render/WindowDriver.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/User.hpp"
#include "game/core/Utilities.hpp"
#include "game/drive/Autopilot.hpp"
#include "game/drive/Simulate.hpp"
#include "game/levels/LevelValidator.hpp"
#include "game/race/RunRecorder.hpp"
#include "game/race/RunRecording.hpp"
#include "game/services/ServicesSettings.hpp"
#include "game/ui/MetaAssets.hpp"

using namespace engine;

namespace {

struct Options {
    bool headless = false;
    int frames = -1;
    std::optional<uint32_t> seed;
    std::string dataDir;
    std::string logLevel = "info";
    std::string screenshot;
    std::string size = "720x1280";
    std::string ads;
    std::string scene;
    bool autopilot = false;
    std::string level;
    std::string report;
    std::string shots;
    std::string replay;
    std::string record;
    std::optional<float> crashAfter;
    std::string revive;  // empty: buy it when taking offers, else let it run out
    std::string offers = "pass";
    std::string network = "auto";
    std::string driver = "autopilot";
    float skill = 0.5f;
    float watch = 0;
};

// %n gives the number of characters read, which must be the whole text: "720x1280" reads 8 of 8,
// while "720x1280px" reads 8 of 10 and fails. w and h may already be overwritten when this returns
// false, so callers must not use them then.
bool ParseSize(const std::string& text, int& w, int& h) {
    char x = 0;
    int n = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%n", &w, &x, &h, &n) != 3 || (x != 'x' && x != 'X') ||
        n != static_cast<int>(text.size()))
        return false;
    return w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
}

// Renders `frames` frames offscreen with the fixed headless frame time and writes the last one.
int RunScreenshot(const Options& opt, int w, int h) {
    GraphicsContext::Options o = GraphicsContext::Options::Offscreen(w, h);
    std::string error;
    if (!GraphicsContext::Create(o, &error)) {
        std::fprintf(stderr, "flume: cannot render offscreen: %s\n", error.c_str());
        return 1;
    }
    HeadlessDriver driver;
    // At least one frame is drawn even for --frames 0, as there would be no picture to save
    // otherwise. The default of 60 frames is one second of game time.
    int ran = driver.Run(opt.frames >= 0 ? std::max(1, opt.frames) : 60);
    bool ok = Graphics::SaveScreenshot(opt.screenshot);
    // The name is copied while the scene is still loaded, because the message that needs it is
    // printed after the unload. The picture above is likewise saved before the graphics context
    // goes.
    std::string scene = SceneManager::GetActiveScene()->name;
    AppLoop::Shutdown();
    SceneManager::UnloadAll();
    GraphicsContext::Destroy();
    if (!ok) {
        std::fprintf(stderr, "flume: cannot write %s\n", opt.screenshot.c_str());
        return 1;
    }
    std::printf("flume: wrote a %dx%d screenshot of scene '%s' after %d frames to %s\n", Screen::width(),
                Screen::height(), scene.c_str(), ran, opt.screenshot.c_str());
    return 0;
}

// --autopilot: one race played by the autopilot through the real touch path, headless.
int RunAutopilotCommand(const Options& opt) {
    AutopilotOptions o;
    o.seed = opt.seed;
    o.level = opt.level;
    o.crashAfter = opt.crashAfter;
    o.takeOffers = opt.offers == "take";
    const std::string revive = !opt.revive.empty() ? opt.revive : o.takeOffers ? "buy" : "wait";
    o.revive = revive == "buy"       ? AutopilotOptions::Revive::Buy
               : revive == "decline" ? AutopilotOptions::Revive::Decline
                                     : AutopilotOptions::Revive::Wait;
    if (!opt.replay.empty()) {
        std::string error;
        std::optional<RunRecording> recording = RunRecording::Load(opt.replay, &error);
        if (!recording) {
            std::fprintf(stderr, "flume: cannot replay %s\n", error.c_str());
            return 2;
        }
        o.replay = std::make_shared<const RunRecording>(std::move(*recording));
    }
    o.driver = *AutopilotOptions::ParseDriver(opt.driver);
    o.skill = opt.skill;
    o.watchAfterWin = opt.watch;
    if (!opt.shots.empty()) {
        std::error_code made;
        std::filesystem::create_directories(opt.shots, made);
        if (made || !std::filesystem::is_directory(opt.shots)) {
            std::fprintf(stderr, "flume: --shots: cannot make the folder %s%s%s\n", opt.shots.c_str(),
                         made ? ": " : "", made ? made.message().c_str() : "");
            return 2;
        }
        GraphicsContext::Options g;
        g.offscreen = true;
        g.visible = false;
        g.vsync = false;
        g.width = Screen::width();
        g.height = Screen::height();
        std::string error;
        if (!GraphicsContext::Create(g, &error)) {
            std::fprintf(stderr, "flume: cannot render offscreen: %s\n", error.c_str());
            return 1;
        }
        o.screenshotDir = opt.shots;
    }
    AutopilotReport report = RunAutopilot(o);
    AppLoop::Shutdown();
    SceneManager::UnloadAll();
    if (!opt.shots.empty()) GraphicsContext::Destroy();
    if (!report.error.empty()) {
        if (o.replay)
            std::fprintf(stderr, "flume: cannot replay %s: %s\n", opt.replay.c_str(), report.error.c_str());
        else
            std::fprintf(stderr, "flume: %s\n", report.error.c_str());
        return 2;
    }
    if (!opt.record.empty()) {
        std::shared_ptr<const RunRecording> run = RunRecorder::lastFinished();
        std::string error;
        if (!run) {
            std::fprintf(stderr, "flume: the race did not end, nothing recorded to %s\n", opt.record.c_str());
            return 3;
        }
        if (!run->Save(opt.record, &error)) {
            std::fprintf(stderr, "flume: %s\n", error.c_str());
            return 1;
        }
    }
    if (!opt.report.empty()) {
        FILE* f = std::fopen(opt.report.c_str(), "w");
        if (!f || std::fprintf(f, "%s\n", report.ToJson().c_str()) < 0 || std::fclose(f) != 0) {
            std::fprintf(stderr, "flume: cannot write the report to %s\n", opt.report.c_str());
            return 1;
        }
    } else {
        std::printf("%s\n", report.Summary().c_str());
    }
    if (!report.ended()) {
        if (o.replay)
            std::fprintf(stderr,
                         "flume: the replay of %s did not end within %.0f s of game time (the recorded race, "
                         "%.1f s, and %.0f s more)\n",
                         opt.replay.c_str(), o.RaceTimeLimit(), o.replay->raceTime,
                         AutopilotOptions::kReplayMargin);
        else
            std::fprintf(stderr, "flume: the race did not end within %.0f s of game time\n",
                         o.RaceTimeLimit());
        return 3;
    }
    if (o.replay && o.replay->result != RunRecording::Result::None) {
        const char* recorded = o.replay->won() ? "win" : "fail";
        // The replay's own recording of the race says how and when it ended, to the step.
        std::shared_ptr<const RunRecording> again = RunRecorder::lastFinished();
        const bool same = again && again->result == o.replay->result && again->place == o.replay->place &&
                          again->raceTime == o.replay->raceTime &&
                          again->steering.size() == o.replay->steering.size();
        if (!same) {
            std::fprintf(
                stderr,
                "flume: the replay of %s ended differently from the recorded race (%s, place %d, %.3f s)\n",
                opt.replay.c_str(), recorded, o.replay->place, o.replay->raceTime);
            return 4;
        }
    }
    return 0;
}

// Whether a window could be shown at all: a display to show it on, or a video driver asked for.
bool DisplayAvailable() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

// A new, empty folder under the system's temporary folder; "" when none could be made.
std::string MakeScratchFolder() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / "flume-play.XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

// Opens the window; false when there is no display to show it on.
bool OpenWindow(WindowDriver& window, int w, int h) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!DisplayAvailable()) {
        std::printf("flume: no display for a window; the autopilot races a level headless instead\n");
        return false;
    }
    GraphicsContext::Options o;
    o.width = w;
    o.height = h;
    std::string error;
    if (!window.Open(o, &error)) {
        std::printf("flume: no window (%s); the autopilot races a level headless instead\n", error.c_str());
        return false;
    }
    // With no display SDL may fall back to its invisible offscreen driver: only use that when asked.
    if (GraphicsContext::videoDriver() == "offscreen" && !(asked && std::string(asked) == "offscreen")) {
        window.Close();
        std::printf("flume: no display for a window; the autopilot races a level headless instead\n");
        return false;
    }
    return true;
}

// A number in [lo, hi]: NaN and infinities are refused too (a plain range lets NaN through, since
// every comparison with it is false).
CLI::Validator FiniteRange(double lo, double hi) {
    const std::string range = "[" + CLI::detail::to_string(lo) + " - " + CLI::detail::to_string(hi) + "]";
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < lo || v > hi)
                return "Value " + text + " is not a number in " + range;
            return {};
        },
        "NUMBER in " + range);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Flume Rush: steer your boat down the water slide and beat the field to the finish."};
    Options opt;
    cli.add_flag("--headless", opt.headless, "Run without a window (fixed 1/60 s frames)");
    cli.add_option("--frames", opt.frames, "Run N frames, then exit")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    cli.add_option("--seed", opt.seed, "Pin every random generator to this seed");
    cli.add_option("--data-dir", opt.dataDir, "Folder for saves and logs (default: XDG data folder)");
    cli.add_option("--log-level", opt.logLevel, "debug, info, warning, error or off")
        ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}));
    cli.add_option("--screenshot", opt.screenshot,
                   "Render offscreen, write the last frame to this PNG and exit");
    cli.add_option("--size", opt.size, "Window or screenshot size, WxH (default 720x1280)");
    cli.add_flag("--autopilot", opt.autopilot, "Play one whole race on its own (with --headless), then exit");
    cli.add_option("--level", opt.level, "With --autopilot: the level to play, e.g. \"Stages/Stage 1\"");
    cli.add_option("--report", opt.report,
                   "With --autopilot or --replay: write the race report (JSON) to this file");
    cli.add_option("--replay", opt.replay,
                   "Play a recorded race (a .run file) again exactly, headless, and report it");
    cli.add_option("--record", opt.record, "With --autopilot: save the race's recording to this file");
    cli.add_option("--crash-after", opt.crashAfter,
                   "With --autopilot: wreck the player's boat this many seconds after the start")
        ->check(FiniteRange(0.001, 3600));
    cli.add_option(
           "--revive", opt.revive,
           "With --autopilot: what to do with a revive offer (default: buy with --offers take, else wait)")
        ->check(CLI::IsMember({"wait", "decline", "buy"}));
    cli.add_option("--offers", opt.offers,
                   "With --autopilot: take every video offered (the x3 reward, the revive, spins, boxes, "
                   "offline coins) or pass them all (default)")
        ->check(CLI::IsMember({"take", "pass"}));
    cli.add_option("--network", opt.network,
                   "Whether the game sees a network (for the offers that need one): on, off or auto")
        ->check(CLI::IsMember({"on", "off", "auto"}));
    cli.add_option("--driver", opt.driver,
                   "With --autopilot: who steers: autopilot (default), none (no input at all), center "
                   "(keeps to the middle of the slide) or human (a person of --skill)")
        ->check(CLI::IsMember({"autopilot", "none", "center", "human"}));
    cli.add_option("--skill", opt.skill,
                   "With --driver human: the person's skill, 0 (a newcomer) to 1 (practised); default 0.5")
        ->check(FiniteRange(0, 1));
    cli.add_option("--watch", opt.watch,
                   "With --autopilot: after a win, game seconds to watch the bots race on to the line")
        ->check(FiniteRange(0, 120));
    cli.add_option(
        "--shots", opt.shots,
        "With --autopilot: render offscreen and save the start, race and finish screens in this folder");
    cli.add_option(
        "--ads", opt.ads,
        "How the local ad service behaves, e.g. fill=0.5,loadfail=2,displayfail=1,reward=after,length=3");
    cli.add_option("--scene", opt.scene,
                   "Start in this scene (\"Loading\" or \"Game\"); default: the boot screen, or \"Game\" for "
                   "--screenshot");
    std::vector<std::string> validatePaths;
    CLI::App* validate = cli.add_subcommand(
        "validate",
        "Check level files for anything that would break a race (all shipped levels, and the meta layer's "
        "rewards, wheel, treasures, upgrades and shop, when none given)");
    validate->add_option("paths", validatePaths, "Level files (.json)");
    SimulateOptions sim;
    CLI::App* simulate = cli.add_subcommand(
        "simulate",
        "Race levels for a range of seeds with the autopilot and sum them up per level, for balancing");
    simulate->add_option("--levels", sim.levels, "all, or level names (\"Stage 3\" or \"Stages/Stage 3\")")
        ->expected(1, -1);
    CLI::Option* seedsOption =
        simulate->add_option("--seeds", sim.seeds, "Seeds to race, A-B or one seed (default 1-10)");
    simulate->add_option("--jobs", sim.jobs, "Worker processes (default: one per core)")
        ->check(CLI::Range(0, 1024));
    simulate->add_option("--out", sim.out, "Write one JSON line per race (its report) to this file");
    simulate->add_option("--driver", sim.driver, "Who steers: autopilot (default), none, center or human")
        ->check(CLI::IsMember({"autopilot", "none", "center", "human"}));
    simulate->add_option("--skill", sim.skill, "With --driver human: the skill, 0 to 1 (default 0.5)")
        ->check(FiniteRange(0, 1));
    simulate->add_flag("--difficulty", sim.difficulty,
                       "Print the difficulty table instead: per level, win rate and mean place of none, "
                       "center, human 0.3/0.6/0.9 and autopilot (default seeds 101-120)");
    simulate
        ->add_option("--watch", sim.watch,
                     "After a win, game seconds the bots race on to the line (default 60; 0: stop at the "
                     "player's finish)")
        ->check(FiniteRange(0, 600));
    simulate->add_flag("--in-process", sim.inProcess,
                       "Race one after another in each worker's process instead of a process per race");
    // A bad option is a usage error, exit code 2 like the checks made after parsing; the message
    // names the option. --help still exits 0.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = cli.exit(e);
        return rc == 0 ? 0 : 2;
    }
    if (*validate) {
        const int levels = LevelValidator::RunCommand(validatePaths, Resources::Root(), stdout);
        // With no files named, the whole shipped game: the meta layer's data too.
        if (!validatePaths.empty()) return levels;
        const int meta = MetaAssets::RunCommand(Resources::Root(), stdout);
        return levels != 0 ? levels : meta;
    }
    if (*simulate) {
        if (sim.difficulty && seedsOption->count() == 0) sim.seeds = "101-120";
        return RunSimulate(sim, stdout);
    }
    int width = 0, height = 0;
    if (!ParseSize(opt.size, width, height)) {
        std::fprintf(stderr, "flume: --size wants WxH between 16 and 8192, got '%s'\n", opt.size.c_str());
        return 2;
    }
    Screen::SetSize(width, height);

    Log::Level level;
    if (Log::ParseLevel(opt.logLevel, level)) Log::SetLevel(level);
    if (opt.seed) Random::PinSeeds(*opt.seed);
    // Test seam: FLUME_CLOCK_OFFSET (seconds) moves the wall clock the game reads, so a test can come
    // back "hours later" without waiting.
    if (const char* offset = std::getenv("FLUME_CLOCK_OFFSET")) {
        double seconds = 0;
        if (HC::Core::Utilities::ParseNumber(offset, seconds) && std::isfinite(seconds)) {
            HC::Core::Utilities::SetTimestampSource([seconds] {
                using namespace std::chrono;
                return duration<double>(system_clock::now().time_since_epoch()).count() + seconds;
            });
        } else {
            std::fprintf(stderr, "flume: FLUME_CLOCK_OFFSET wants a number of seconds, got '%s'\n", offset);
            return 2;
        }
    }
    // A window wanted where there is no display to show it: the autopilot races instead (below), and
    // that race must not move the player's own progress on, so it gets a fresh folder of its own.
    const bool windowWanted = !opt.headless && !opt.autopilot && opt.replay.empty() && opt.screenshot.empty();
    std::string scratchDir;
    if (windowWanted && !DisplayAvailable() && opt.dataDir.empty()) {
        scratchDir = MakeScratchFolder();
        if (scratchDir.empty()) {
            std::fprintf(stderr, "flume: no display, and no temporary folder to race headless in\n");
            return 1;
        }
        opt.dataDir = scratchDir;
    }
    if (!opt.dataDir.empty()) SystemServices::SetUserDataFolder(opt.dataDir);
    std::string dataDir = SystemServices::UserDataFolder();
    // One process saves into a data folder at a time: a second one would overwrite the first one's
    // progress with its own. It plays on, saving nothing, and says so.
    DataFolderLock::Result folder = DataFolderLock::Acquire(dataDir);
    if (!folder.heldByOther) {
        // A folder where the lock file cannot be made (read-only, no locks on its file system) is no
        // sign of another process: the store reports its own trouble, if any.
        if (!folder.lock) Log::Warning("Data folder: ", folder.message, "; running without the folder lock");
        if (!Log::OpenFile(dataDir + "/flume.log"))
            Log::Warning("Cannot write the log file in '", dataDir, "'; logging to the terminal only");
        PlayerPrefs::Open(dataDir + "/prefs.db");
        Analytics::SetSink(
            std::make_shared<JsonLinesAnalytics>(dataDir + "/" + ServicesSettings::Get().analyticsFile));
    } else {
        std::fprintf(stderr,
                     "flume: %s; this run saves nothing (no progress, log or analytics written there)\n",
                     folder.message.c_str());
        Log::Warning(folder.message, "; this run saves nothing");
        HC::Core::User::notSavingNotice = "NOT SAVING\nthe game is already open with this save";
    }
    if (opt.network != "auto")
        SystemServices::SetReachabilityOverride(opt.network == "on"
                                                    ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                    : NetworkReachability::NotReachable);
    if (!opt.ads.empty()) {
        std::string error;
        if (!ServicesSettings::OverrideAdBehaviour(opt.ads, &error)) {
            std::fprintf(stderr, "flume: --ads: %s\n", error.c_str());
            return 2;
        }
    }
    // Runs without a window stay silent; a window gets sound when there is a device.
    const bool windowed = !opt.headless && !opt.autopilot && opt.replay.empty() && opt.screenshot.empty();
    if (!windowed) Audio::UseSilent();
    // Every way out flushes what is buffered and closes the store and the log.
    auto finish = [&scratchDir](int rc) {
        Analytics::Flush();
        Audio::Shutdown();
        // Progress a locked or full store refused is still in memory: a few more tries before it is
        // gone, and a plain word if it is.
        for (int attempt = 0; attempt < 8 && PlayerPrefs::UnsavedChanges() > 0; ++attempt)
            if (PlayerPrefs::IsOpen()) PlayerPrefs::Save();
        if (PlayerPrefs::IsOpen() && PlayerPrefs::UnsavedChanges() > 0)
            std::fprintf(stderr, "flume: %zu unsaved changes could not be written to the store: %s\n",
                         PlayerPrefs::UnsavedChanges(), PlayerPrefs::LastError().c_str());
        PlayerPrefs::Close();
        Log::Close();
        if (!scratchDir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(scratchDir, ignored);
        }
        return rc;
    };

    // Every race played is kept in the data folder (the last one, and the best win per level), unless
    // the folder belongs to another process: a run that does not hold it writes nothing there.
    RunRecorder::SetFolder(folder.heldByOther ? std::string() : dataDir + "/runs");
    if (!opt.record.empty() && !opt.autopilot) {
        std::fprintf(stderr, "flume: --record goes with --autopilot\n");
        return finish(2);
    }
    if (!opt.replay.empty() && opt.autopilot) {
        std::fprintf(stderr, "flume: --replay and --autopilot cannot go together\n");
        return finish(2);
    }
    if (opt.autopilot || !opt.replay.empty()) return finish(RunAutopilotCommand(opt));

    RegisterGameScenes();
    std::string first = !opt.scene.empty() ? opt.scene : (opt.screenshot.empty() ? "Loading" : "Game");
    int firstIndex = SceneManager::BuildIndexOf(first);
    if (firstIndex < 0) {
        std::fprintf(stderr, "flume: --scene: no scene named '%s' (Loading, Game)\n", first.c_str());
        return finish(2);
    }
    SceneManager::LoadSceneImmediate(firstIndex);

    if (!opt.screenshot.empty()) return finish(RunScreenshot(opt, width, height));

    WindowDriver window;
    if (!opt.headless && OpenWindow(window, width, height)) {
        Input::Init();
        int ran = window.Run(opt.frames >= 0 ? opt.frames : -1);
        AppLoop::Shutdown();
        std::printf("flume: ran %d frames in a window (%.2f s of game time), scene '%s'\n", ran, Time::time(),
                    SceneManager::GetActiveScene()->name.c_str());
        SceneManager::UnloadAll();
        window.Close();
    } else if (!opt.headless) {
        // A window was wanted but there is no display: show the game working with an autopilot race.
        SceneManager::UnloadAll();
        if (scratchDir.empty() && opt.dataDir.empty()) {
            // The display was there but the window would not open: the player's folder is already in
            // use by this process, so move everything to a fresh one before the race saves anything.
            scratchDir = MakeScratchFolder();
            if (scratchDir.empty()) {
                std::fprintf(stderr, "flume: no temporary folder to race headless in\n");
                return finish(1);
            }
            Analytics::Flush();
            PlayerPrefs::Close();
            Log::Close();
            folder.lock.reset();
            SystemServices::SetUserDataFolder(scratchDir);
            PlayerPrefs::Open(scratchDir + "/prefs.db");
            Log::OpenFile(scratchDir + "/flume.log");
            Analytics::SetSink(std::make_shared<JsonLinesAnalytics>(scratchDir + "/" +
                                                                    ServicesSettings::Get().analyticsFile));
            RunRecorder::SetFolder(scratchDir + "/runs");
        }
        if (!scratchDir.empty())
            std::printf(
                "flume: it races on a fresh data folder (%s, removed afterwards); your own save is not "
                "touched\n",
                scratchDir.c_str());
        return finish(RunAutopilotCommand(opt));
    } else {
        // Headless never touches SDL's video: the same frames with a fixed frame time and no GPU.
        HeadlessDriver driver;
        int frames = opt.frames >= 0 ? opt.frames : 600;
        int ran = driver.Run(frames);
        AppLoop::Shutdown();
        std::printf("flume: ran %d frames headless (%.2f s of game time), scene '%s'\n", ran, Time::time(),
                    SceneManager::GetActiveScene()->name.c_str());
        SceneManager::UnloadAll();
    }
    return finish(0);
}
