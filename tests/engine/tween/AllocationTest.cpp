// Running tweens must not allocate: the frame advances pooled records only. Counts every allocation of
// this test program while a flag is up.
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "TweenFixture.hpp"
#include "engine/core/GameObject.hpp"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// AddressSanitizer brings its own allocator: the count is taken in ordinary builds only.
#if !defined(__SANITIZE_ADDRESS__)
#define COUNT_ALLOCATIONS 1
// GCC cannot tell that these replace the global pair, and flags malloc/free as mismatched.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
#endif

using namespace engine;
using tween_test::TweenTest;

namespace {

using TweenAllocation = TweenTest;

TEST_F(TweenAllocation, FramesOfRunningTweensSequencesAndFinishingOnesAllocateNothing) {
#if !defined(COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#endif
    Tweens::SetCapacity(400, 40);
    std::vector<float> floats(300);
    std::vector<Vector3> vectors(30);
    auto* go = GameObject::Create("mover");
    for (float& f : floats)
        Tweens::To([&f] { return f; }, [&f](float x) { f = x; }, 1.0f, 0.4f).SetLoops(-1, LoopType::Yoyo);
    for (Vector3& v : vectors) {
        Sequence s = Tweens::CreateSequence();
        s.Append(Tweens::To([&v] { return v; }, [&v](Vector3 x) { v = x; }, Vector3(1, 1, 1), 0.3f))
            .Join(Tweens::Punch(
                nullptr, [&v] { return v; }, [&v](Vector3 x) { v = x; }, Vector3(1, 0, 0), 0.5f))
            .AppendInterval(0.2f)
            .SetLoops(-1);
    }
    Tweens::Rotate(go->transform(), Vector3(0, 0, 720), 1.0f, RotateMode::FastBeyond360).SetLoops(-1);
    // Short tweens that finish (and go back to the pool) while the others run.
    for (int i = 0; i < 20; ++i)
        Tweens::DelayedCall(0.01f * static_cast<float>(i), [] {});
    Frames(2);  // the sequences' first frame sorts their timelines
    g_allocations = 0;
    g_counting = true;
    Frames(120);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
