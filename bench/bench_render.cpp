// Renderer cost in a real race: the autopilot races the opening level (bots, water, effects, the HUD)
// offscreen at 720x1280 (llvmpipe here: the GPU is the CPU too), twice: once drawn, once with the draw
// calls skipped, which leaves the engine's own work (culling, sorting, batching, state, uniforms, buffer
// uploads). Prints, per race frame: render_engine_ms (median, engine only), race_fps (whole frames, game
// and drawing, per second of wall time while racing) and, last, render_cpu_ms (median submission time of a
// drawn frame, the driver's vertex work inside the draw calls included).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/User.hpp"
#include "game/drive/Autopilot.hpp"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

struct RaceFrames {
    std::vector<double> submitMs;
    double wallSeconds = 0;
    int frames = 0;
    Graphics::FrameStats busiest;  // the frame with the most triangles
    std::string summary;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

RaceFrames Race() {
    RaceFrames out;
    PlayerPrefs::DeleteAll();
    AutopilotOptions o;
    o.seed = 11;
    o.level = "Stages/Stage 1";
    Clock::time_point last;
    bool racing = false;
    o.onFrame = [&](int) {
        const HC::Core::User* u = HC::Core::User::instance.get();
        const bool now = u && u->gameIsRunning && !u->gameWinned && !u->gameFailed;
        const Clock::time_point t = Clock::now();
        if (now && racing) {
            out.wallSeconds += std::chrono::duration<double>(t - last).count();
            out.frames += 1;
            const Graphics::FrameStats& st = Graphics::stats();
            out.submitMs.push_back(st.cpuMilliseconds);
            if (st.triangles > out.busiest.triangles) out.busiest = st;
        }
        racing = now;
        last = t;
    };
    out.summary = RunAutopilot(o).Summary();
    return out;
}

}  // namespace

int main() {
    if (!std::getenv("FLUME_ASSETS")) Resources::SetRoot(FLUME_SOURCE_ASSETS);
    Log::SetLevel(Log::Level::Error);
    PlayerPrefs::Close();  // in memory: the benchmark never touches the player's store
    Screen::SetSize(720, 1280);
    std::string error;
    if (!GraphicsContext::Create(GraphicsContext::Options::Offscreen(720, 1280), &error)) {
        std::fprintf(stderr, "bench_render: no offscreen GL context: %s\n", error.c_str());
        return 1;
    }
    const RaceFrames drawn = Race();
    Graphics::skipDrawCalls = true;
    const RaceFrames engineOnly = Race();
    Graphics::skipDrawCalls = false;
    AppLoop::Shutdown();
    SceneManager::UnloadAll();
    GraphicsContext::Destroy();
    if (drawn.frames == 0 || engineOnly.frames == 0) {
        std::fprintf(stderr, "bench_render: the race never ran (%s)\n", drawn.summary.c_str());
        return 1;
    }
    const Graphics::FrameStats& st = drawn.busiest;
    std::printf("%s\n", drawn.summary.c_str());
    std::printf(
        "race_frames: %d; busiest frame: %d draw calls (%d material batches, %d programs), %d triangles, "
        "%d culled\n",
        drawn.frames, st.drawCalls, st.materialChanges, st.programChanges, st.triangles, st.culledRenderers);
    std::printf("render_engine_ms: %.3f\n", Median(engineOnly.submitMs));
    std::printf("race_fps: %.1f\n", drawn.frames / drawn.wallSeconds);
    std::printf("render_cpu_ms: %.3f\n", Median(drawn.submitMs));
    return 0;
}
