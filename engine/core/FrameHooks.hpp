#pragma once
// Where engine modules plug into the frame. Each phase runs its hooks by ascending priority, then in the
// order they were added. Modules add their hooks when they initialise (physics, tweens, input, render).
#include <functional>

namespace engine {

class FrameHooks {
public:
    enum class Phase {
        PollInput,        // 1. input and application events
        FixedTweens,      // 3. after FixedUpdate
        PhysicsStep,      // 3. the physics step
        PhysicsContacts,  // 3. contact and trigger callbacks
        UpdateTweens,     // 4. tweens and delayed calls on the normal update
        LateTweens,       // 5. after LateUpdate
        Render,           // 6. cameras by depth, then the canvas
        EndOfFrame,       // 7. after end-of-frame routines, before deferred destroys
        SceneUnloading,   // before the objects of an outgoing scene are destroyed
        Count
    };
    using Hook = std::function<void()>;
    // Returns an id for Remove.
    static int Add(Phase phase, Hook hook, int priority = 0);
    static void Remove(int id);
    static void Run(Phase phase);
    static bool Has(Phase phase);
};

}  // namespace engine
