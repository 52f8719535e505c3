#pragma once
#include "engine/core/Behaviour.hpp"

namespace engine {

// Keeps the behaviours of the loaded scenes and runs their hooks for the app loop. Game code never
// calls this; it is the engine's side of the frame.
class FrameRunner {
public:
    static void RunStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    static void BroadcastApplicationPause(bool paused);
    static void BroadcastApplicationQuit();
    // Deferred and delayed destroys that are due.
    static void ProcessDestroys();
    static void QueueDestroy(Object* obj, float delay);
    static int behaviourCount();
    static int pendingStartCount();
    // Forgets every behaviour and queued destroy (after UnloadAll, in tests).
    static void Reset();

    static void Register(Behaviour* b);
    static void Unregister(Behaviour* b);
};

}  // namespace engine
