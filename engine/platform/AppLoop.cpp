#include "engine/platform/AppLoop.hpp"

#include "engine/core/FrameHooks.hpp"
#include "engine/core/FrameRunner.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"

namespace engine {
namespace {
bool g_quit = false;
bool g_quitSent = false;
}  // namespace

// One frame. This is the order the game's timing rules rely on; keep it in step with the design notes.
//
//  1. Time advances; input and application events are polled (pause, resume, quit).
//  2. Start for every behaviour created since the last frame (their Awake/OnEnable ran at creation).
//     Objects created during a frame are therefore not updated in it.
//  3. Fixed steps, while the accumulator holds one (the capped maximumDeltaTime bounds how many):
//       FixedUpdate, fixed-update tweens, the physics step, contact and trigger callbacks
//       (enter, stay, exit), routines waiting for the fixed step.
//  4. Update; routines (next frame, game-clock and real-time waits, conditions); tweens and delayed
//     calls on the normal update.
//  5. LateUpdate; tweens on the late update.
//  6. Render: 3D cameras by depth, then the canvas.
//  7. End of frame: routines waiting for the end of the frame, end-of-frame hooks, deferred destroys,
//     then a pending scene load is activated.
void AppLoop::Frame(double dt) {
    Time::BeginFrame(dt);
    FrameHooks::Run(FrameHooks::Phase::PollInput);

    FrameRunner::RunStarts();

    while (Time::HasPendingFixedStep()) {
        Time::BeginFixedStep();
        FrameRunner::RunFixedUpdate();
        FrameHooks::Run(FrameHooks::Phase::FixedTweens);
        FrameHooks::Run(FrameHooks::Phase::PhysicsStep);
        FrameHooks::Run(FrameHooks::Phase::PhysicsContacts);
        Routines::Run(Routines::Phase::Fixed);
        Time::EndFixedStep();
    }

    FrameRunner::RunUpdate();
    Routines::Run(Routines::Phase::Update);
    FrameHooks::Run(FrameHooks::Phase::UpdateTweens);

    FrameRunner::RunLateUpdate();
    FrameHooks::Run(FrameHooks::Phase::LateTweens);

    FrameHooks::Run(FrameHooks::Phase::Render);

    Routines::Run(Routines::Phase::EndOfFrame);
    FrameHooks::Run(FrameHooks::Phase::EndOfFrame);
    FrameRunner::ProcessDestroys();
    SceneManager::ProcessPendingLoads();
}

void AppLoop::RequestQuit() {
    g_quit = true;
}
bool AppLoop::quitRequested() {
    return g_quit;
}

void AppLoop::Shutdown() {
    if (!g_quitSent) {
        g_quitSent = true;
        FrameRunner::BroadcastApplicationQuit();
    }
    g_quit = true;
}

void AppLoop::ResetForTests() {
    g_quit = false;
    g_quitSent = false;
}

int HeadlessDriver::Run(int frames) {
    int n = 0;
    while (n < frames && !AppLoop::quitRequested()) {
        AppLoop::Frame(frameTime);
        ++n;
    }
    return n;
}

int HeadlessDriver::RunUntil(const std::function<bool()>& done, int maxFrames) {
    int n = 0;
    while (n < maxFrames && !AppLoop::quitRequested()) {
        AppLoop::Frame(frameTime);
        ++n;
        if (done()) break;
    }
    return n;
}

namespace {
[[maybe_unused]] const bool registered =
    Statics::Add("AppLoop", Statics::Order::Engine, [] { AppLoop::ResetForTests(); });
}  // namespace

}  // namespace engine
