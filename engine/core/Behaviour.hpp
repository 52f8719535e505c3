#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"

namespace engine {

class Collider;
struct Collision;

// A component with per-frame hooks and an enabled switch. Hooks of a disabled behaviour, or of one on an
// inactive object, do not run.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    bool isActiveAndEnabled() const;

    // Once, before the first Update; after every Awake of the objects created with it.
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}

    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // Contacts and triggers, delivered after the physics step to the collider's object and to the
    // object of its rigid body.
    virtual void OnCollisionEnter(const Collision& c) {}
    virtual void OnCollisionStay(const Collision& c) {}
    virtual void OnCollisionExit(const Collision& c) {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}

    RoutineId StartCoroutine(Routine routine) { return Routines::Start(this, std::move(routine)); }
    void StopCoroutine(RoutineId id) { Routines::Stop(id); }
    void StopAllCoroutines() { Routines::StopAll(this); }

private:
    friend class FrameRunner;
    friend class GameObject;
    bool enabled_ = true;
    bool started_ = false;
    bool registered_ = false;  // in the frame runner's lists
};

}  // namespace engine
