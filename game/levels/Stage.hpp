#pragma once
// The component on the root object of every level. The newest one is published in actualStage so
// that racers and track objects reach the level's track description through it.
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"

class LinearTraceEditor;

namespace HC::Core {

class Stage : public engine::Behaviour {
public:
    // The most recently created level root.
    static inline engine::Ref<Stage> actualStage;

    // The track description on this object, looked up on first use and then kept.
    LinearTraceEditor* GetTraceEditor();

    void Awake() override;

private:
    engine::Ref<LinearTraceEditor> traceEditor_;
};

}  // namespace HC::Core
