// A whole race on the autopilot, with the bots, headless: how much faster than real time a race
// runs, and how much of the run the physics step takes.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/FrameHooks.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/User.hpp"
#include "game/drive/Autopilot.hpp"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

struct Totals {
    double raceSeconds = 0;
    double wallSeconds = 0;
    double physicsSeconds = 0;
    double raceWallSeconds = 0;     // from play to the finish or the crash
    double raceCpuSeconds = 0;      // the same on this thread's CPU clock (steadier on a busy machine)
    double racePhysicsSeconds = 0;  // the physics steps within it
    int races = 0;
    int wins = 0;
} totals;

Clock::time_point stepStart;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void TimePhysicsSteps() {
    static bool added = false;
    if (added) return;
    added = true;
    // Around the physics module's own hook (priority 0): first and last in the phase.
    FrameHooks::Add(
        FrameHooks::Phase::PhysicsStep, [] { stepStart = Clock::now(); }, -1000000);
    FrameHooks::Add(
        FrameHooks::Phase::PhysicsStep,
        [] { totals.physicsSeconds += std::chrono::duration<double>(Clock::now() - stepStart).count(); },
        1000000);
}

void BM_WholeRace(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SceneManager::UnloadAll();
        Tweens::Reset();
        PlayerPrefs::DeleteAll();
        TimePhysicsSteps();
        state.ResumeTiming();
        AutopilotOptions o;
        o.seed = 11;
        o.level = "Stages/Stage 1";
        // Times the race itself, apart from loading, the start screen and the finish screens.
        bool racing = false, raced = false;
        Clock::time_point raceStart;
        double physicsAtStart = 0, cpuAtStart = 0;
        o.onFrame = [&](int) {
            const HC::Core::User* u = HC::Core::User::instance.get();
            if (!u || raced) return;
            if (!racing && u->gameIsRunning) {
                racing = true;
                raceStart = Clock::now();
                cpuAtStart = ThreadCpuSeconds();
                // Under callgrind (--collect-atstart=no), only the race itself is counted.
                CALLGRIND_TOGGLE_COLLECT;
                physicsAtStart = totals.physicsSeconds;
            } else if (racing && (u->gameWinned || u->gameFailed)) {
                raced = true;
                CALLGRIND_TOGGLE_COLLECT;
                totals.raceWallSeconds += std::chrono::duration<double>(Clock::now() - raceStart).count();
                totals.raceCpuSeconds += ThreadCpuSeconds() - cpuAtStart;
                totals.racePhysicsSeconds += totals.physicsSeconds - physicsAtStart;
            }
        };
        AutopilotReport r = RunAutopilot(o);
        state.PauseTiming();
        totals.raceSeconds += r.race_time;
        totals.wallSeconds += r.wall_seconds;
        totals.races += 1;
        totals.wins += r.result == "win" ? 1 : 0;
        state.counters["race_s"] = r.race_time;
        state.counters["frames"] = r.frames;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WholeRace)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("FLUME_ASSETS")) Resources::SetRoot(FLUME_SOURCE_ASSETS);
    Log::SetLevel(Log::Level::Error);
    PlayerPrefs::Close();  // in memory: the benchmark never touches the player's store
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AppLoop::Shutdown();
    SceneManager::UnloadAll();
    if (totals.wallSeconds <= 0) return 1;
    std::printf("races: %d (%d won), race time %.2f s, wall %.3f s\n", totals.races, totals.wins,
                totals.raceSeconds, totals.wallSeconds);
    std::printf(
        "whole run (loading, start screen, race, finish screen, reload): speed-up %.1f, physics share %.3f\n",
        totals.raceSeconds / totals.wallSeconds, totals.physicsSeconds / totals.wallSeconds);
    if (totals.raceWallSeconds <= 0) return 1;
    std::printf("physics_share: %.3f\n", totals.racePhysicsSeconds / totals.raceWallSeconds);
    if (totals.raceCpuSeconds > 0)
        std::printf("race_cpu_speedup: %.1f (race time over the thread's CPU time)\n",
                    totals.raceSeconds / totals.raceCpuSeconds);
    std::printf("race_speedup: %.1f\n", totals.raceSeconds / totals.raceWallSeconds);
    return 0;
}
