/*
 * Keeps the enabled switch in step with the game object, which is notified of a change only while
 * it is active in the hierarchy.
 */
#include "engine/core/Behaviour.hpp"

#include "engine/core/FrameRunner.hpp"
#include "engine/core/GameObject.hpp"

namespace engine {

Behaviour::~Behaviour() {
    // The runner's lists must not keep a pointer to a dead behaviour.
    if (registered_) FrameRunner::Unregister(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !destroyPending_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy()) return;
    if (value)
        go->NotifyActivated(this);
    else
        go->NotifyDeactivated(this);
}

}  // namespace engine
