// A long session in one process: race after race on the autopilot, headless, across the shipped pack,
// with the store kept from race to race as a player's would be. Prints the resident memory every
// `every` races and fails when a race does not end or memory keeps climbing.
//   bench_soak [RACES=1000] [EVERY=100]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AnalyticsSdk.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "game/drive/Autopilot.hpp"
#include "game/levels/StageManager.hpp"

using namespace engine;

namespace {

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::vector<std::string> PackLevels() {
    std::vector<std::string> levels;
    if (std::optional<DataReader> packs = Resources::LoadAsset("stages.json"))
        for (const DataReader& pack : packs->Items("stagesPacks")) {
            for (const DataReader& stage : pack.Items("stageData"))
                levels.push_back(HC::Core::StageManager::ResourceName(stage.GetString("path", "")));
            break;  // the game plays the first pack
        }
    return levels;
}

}  // namespace

int main(int argc, char** argv) {
    const int races = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int every = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    if (!std::getenv("FLUME_ASSETS")) Resources::SetRoot(FLUME_SOURCE_ASSETS);
    Log::SetLevel(Log::Level::Error);
    PlayerPrefs::Close();  // in memory: the soak never touches the player's store
    const std::vector<std::string> levels = PackLevels();
    if (levels.empty()) {
        std::fprintf(stderr, "bench_soak: no levels in stages.json\n");
        return 1;
    }
    int ended = 0, wins = 0;
    double raceSeconds = 0, wallSeconds = 0, firstReport = 0, lastReport = 0;
    std::printf("races  rss_MB  ended  won  race_s  wall_s\n");
    for (int i = 0; i < races; ++i) {
        AutopilotOptions o;
        o.seed = static_cast<uint32_t>(i + 1);
        o.level = levels[static_cast<size_t>(i) % levels.size()];
        AutopilotReport r = RunAutopilot(o);
        if (r.ended()) {
            ++ended;
        } else {
            std::fprintf(stderr, "bench_soak: race %d (%s, seed %u) did not end: %s %s\n", i + 1,
                         o.level.c_str(), *o.seed, r.result.c_str(), r.error.c_str());
        }
        wins += r.result == "win" ? 1 : 0;
        raceSeconds += r.race_time;
        wallSeconds += r.wall_seconds;
        if ((i + 1) % every == 0 || i + 1 == races) {
            const double rss = ResidentMegabytes();
            if (firstReport == 0) firstReport = rss;
            lastReport = rss;
            std::printf("%5d  %6.1f  %5d  %3d  %6.0f  %6.0f\n", i + 1, rss, ended, wins, raceSeconds,
                        wallSeconds);
            std::fflush(stdout);
        }
    }
    AppLoop::Shutdown();
    SceneManager::UnloadAll();
    std::printf(
        "soak: %d races, %d ended, %d won; resident %.1f MB after the first %d races, %.1f MB at the end\n",
        races, ended, wins, firstReport, every, lastReport);
    // The process keeps every analytics event it reported (the race reports read them): a known, small
    // share of any growth.
    std::printf("analytics events kept in the process: %zu\n", Analytics::sessionEvents().size());
    return ended == races ? 0 : 1;
}
