// One headless frame with 1000 running tweens and 100 running sequences (three tweens and an interval
// each, like the call-to-action cycle of a reward button).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "FrameTiming.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/tween/Tweens.hpp"

using namespace engine;

namespace {

// Backing store for the animated values. The getters and setters in Build capture references to
// its elements, so it must outlive the tweens and its vectors must not be resized while they run.
struct Fields {
    std::vector<float> floats = std::vector<float>(1000);
    std::vector<Vector3> vectors = std::vector<Vector3>(400);
    std::vector<Color> colours = std::vector<Color>(100);
};

constexpr Ease kEases[] = {Ease::OutQuad, Ease::InOutSine, Ease::OutBack, Ease::Linear, Ease::OutBounce};

// The index ranges into Fields limit this to 1000 tweens and 100 sequences; sequence 100 would
// already reach vectors[400], one past the end.
void Build(Fields& f, int tweens, int sequences) {
    Tweens::Reset();
    SceneManager::UnloadAll();
    // Each sequence owns three tweens, so 1000 tweens and 100 sequences need room for 1300 tweens.
    Tweens::SetCapacity(tweens + 3 * sequences, sequences);
    std::vector<Transform*> movers;
    for (int i = 0; i < 100; ++i)
        movers.push_back(GameObject::Create("mover")->transform());
    for (int i = 0; i < tweens; ++i) {
        Ease ease = kEases[i % 5];
        // Durations run from 0.5 s to 0.99 s in 50 steps, so the loop ends fall on different
        // frames rather than all on one.
        float duration = 0.5f + 0.01f * static_cast<float>(i % 50);
        if (i < 100) {
            Tweens::MoveLocal(movers[i], Vector3(1, 2, 3), duration)
                .SetEase(ease)
                .SetLoops(-1, LoopType::Yoyo);
        } else if (i < 300) {
            Vector3& v = f.vectors[i - 100];
            Tweens::To([&v] { return v; }, [&v](Vector3 x) { v = x; }, Vector3(5, 5, 5), duration)
                .SetEase(ease)
                .SetLoops(-1, LoopType::Yoyo);
        } else if (i < 400) {
            Color& c = f.colours[i - 300];
            Tweens::To([&c] { return c; }, [&c](Color x) { c = x; }, Color::white(), duration)
                .SetEase(ease)
                .SetLoops(-1, LoopType::Restart)
                .SetUpdate(true);
        } else {
            // Here i starts at 400, which leaves floats 0 to 199 free for the flare and flash
            // values of the sequences below.
            float& x = f.floats[i];
            Tweens::To([&x] { return x; }, [&x](float y) { x = y; }, 1.0f, duration)
                .SetEase(ease)
                .SetLoops(-1, LoopType::Yoyo);
        }
    }
    for (int s = 0; s < sequences; ++s) {
        float& flare = f.floats[s];
        float& flash = f.floats[100 + s];
        Vector3& scale = f.vectors[300 + s];
        // The elements may hold anything from construction or an earlier run, so the punch is
        // given a known scale of one to start from.
        scale = Vector3::one();
        Sequence seq = Tweens::CreateSequence();
        // Timeline of one cycle: flare runs from 0 to 0.7 s, flash from 0.2 to 0.6 s (two loops of
        // 0.2 s), and the punch from 0.25 to 1.25 s.
        seq.Insert(0, Tweens::To([&flare] { return flare; }, [&flare](float x) { flare = x; }, 350.0f, 0.7f)
                          .SetEase(Ease::Linear));
        seq.Insert(0.2f, Tweens::To([&flash] { return flash; }, [&flash](float x) { flash = x; }, 0.7f, 0.2f)
                             .SetLoops(2, LoopType::Yoyo));
        seq.Insert(0.25f, Tweens::Punch(
                              nullptr, [&scale] { return scale; }, [&scale](Vector3 x) { scale = x; },
                              Vector3(0.15f, 0.15f, 0.15f), 1.0f, 3, 1.0f));
        // The interval follows the punch, the last to end, making a cycle of 2.25 s. A hundred
        // offsets of 0.0225 s cover it: sequence 99 starts at 2.2275 s.
        seq.AppendInterval(1.0f).SetLoops(-1, LoopType::Restart);
        // Spread the cycles over their length so the frame sees every phase of them.
        seq.Goto(0.0225f * static_cast<float>(s), true);
    }
    // One frame runs here so that first-frame work stays out of the timed loops.
    AppLoop::Frame(1.0 / 60.0);
}

void BM_TweenFrame(benchmark::State& state) {
    Fields f;
    Build(f, 1000, 100);
    for (auto _ : state)
        AppLoop::Frame(1.0 / 60.0);
    // Counts 1000 tweens plus 100 sequences; the 300 tweens inside the sequences are not counted
    // separately.
    state.SetItemsProcessed(state.iterations() * 1100);
    // Must come before f is destroyed, since the running tweens still refer to its elements.
    Tweens::Reset();
}
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMicrosecond);

// The baseline: the cost of a frame with no tweens and no scene objects, to be set against
// BM_TweenFrame.
void BM_EmptyFrame(benchmark::State& state) {
    Tweens::Reset();
    SceneManager::UnloadAll();
    for (auto _ : state)
        AppLoop::Frame(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// Creating and finishing short tweens from the pool, as screens do when they open.
void BM_CreateAndFinish(benchmark::State& state) {
    Tweens::Reset();
    Tweens::SetCapacity(1000, 100);
    float v = 0;
    for (auto _ : state) {
        // A duration of zero lets the whole batch end in the one frame that follows, so tweens
        // don't pile up between iterations.
        for (int i = 0; i < 100; ++i)
            Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.0f).SetEase(Ease::OutQuad);
        AppLoop::Frame(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations() * 100);
    Tweens::Reset();
}
BENCHMARK(BM_CreateAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Fields f;
    Build(f, 1000, 100);
    // 20000 frames step about 333 s of tween time; the load stays constant because everything
    // Build starts loops without end.
    const double us = bench::MeanFrameMicros(20000);
    // Read before the reset, which would clear the counts. They show that the load was still
    // running when timing ended.
    int alive = Tweens::ActiveCount(), sequences = Tweens::ActiveSequenceCount();
    Tweens::Reset();
    SceneManager::UnloadAll();
    std::printf("tweens alive: %d, sequences alive: %d\n", alive, sequences);
    std::printf("tween_frame_us: %.2f\n", us);
    return 0;
}
