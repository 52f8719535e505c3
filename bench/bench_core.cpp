// One headless frame with 1000 objects, each with a behaviour that has Update and FixedUpdate.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "FrameTiming.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AppLoop.hpp"

using namespace engine;

namespace {

class Spinner : public Behaviour {
public:
    float angle = 0, speed = 1;
    void Update() override { angle += speed; }
    // Each fixed step flips the sign and trims the size by 0.1%, so speed goes 1, -0.999, 0.998
    // and angle swings back and forth instead of growing over a long run.
    void FixedUpdate() override { speed = -speed * 0.999f; }
};

void BuildScene(int count) {
    // Clears what an earlier call left behind; without it main's second build would measure more
    // than the 1000 objects the figure is named for.
    SceneManager::UnloadAll();
    for (int i = 0; i < count; ++i)
        GameObject::Create("obj")->AddComponent<Spinner>();
    AppLoop::Frame(1.0 / 60.0);  // their Start runs here
}

void BM_Frame1000(benchmark::State& state) {
    BuildScene(1000);
    for (auto _ : state)
        AppLoop::Frame(1.0 / 60.0);
    // Counts one item per object per frame, so the reported rate is objects per second.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Frame1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    BuildScene(1000);
    const double us = bench::MeanFrameMicros(20000);
    SceneManager::UnloadAll();
    std::printf("frame_us_1000: %.2f\n", us);
    return 0;
}
