/*
 * Answers transform and tag queries from the owning game object, with null, an empty tag or false
 * when there is none, and hands destruction to it.
 */
#include "engine/core/Component.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace engine {

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::tag() const {
    // Static because the returned reference must outlive the call.
    static const std::string none;
    return gameObject_ ? gameObject_->tag : none;
}

bool Component::CompareTag(const std::string& t) const {
    return gameObject_ && gameObject_->tag == t;
}

void Component::DestroyNow() {
    if (!gameObject_) return;
    if (gameObject_->transform() == this) {
        Log::Warning("Destroying the Transform of '", gameObject_->name,
                     "' is not allowed; destroy the object");
        // The refused Transform lives on, so its pending mark is taken back.
        destroyPending_ = false;
        return;
    }
    gameObject_->DetachAndDelete(this);
}

}  // namespace engine
