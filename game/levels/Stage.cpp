/*
 * Publishes each waking level root as the current stage and caches its track component; a failed
 * lookup is retried on the next call.
 */
#include "game/levels/Stage.hpp"

#include "engine/core/GameObject.hpp"
#include "game/levels/LinearTraceEditor.hpp"

namespace HC::Core {

void Stage::Awake() {
    actualStage = this;
}

LinearTraceEditor* Stage::GetTraceEditor() {
    if (!traceEditor_) traceEditor_ = GetComponent<LinearTraceEditor>();
    return traceEditor_.get();
}

}  // namespace HC::Core
