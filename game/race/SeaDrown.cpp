#include "game/race/SeaDrown.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "game/levels/LinearTraceEditor.hpp"
#include "game/levels/Stage.hpp"
#include "game/race/Boat.hpp"

void SeaDrown::Update() {
    sinceCheck_ += engine::Time::deltaTime();
    if (sinceCheck_ < checkEvery) return;
    sinceCheck_ = 0;
    HC::Core::Stage* stage = HC::Core::Stage::actualStage.get();
    const LinearTraceEditor* trace = stage ? stage->GetTraceEditor() : nullptr;
    const TrackPath* path = trace ? trace->path.get() : nullptr;
    for (Boat* boat : engine::FindObjectsOfType<Boat>()) {
        if (boat->isDead()) continue;
        const engine::Vector3 p = boat->transform()->position();
        bool lost = p.y < surfaceY + margin;
        // Fallen under the slide's bottom (off its side, after a flight over the wall): nothing brings
        // it back, so the crash reads now instead of after the long fall to the sea.
        if (!lost && path && boat->onCourse()) {
            const TrackFrame f = path->Sample(boat->courseDistance);
            lost = engine::Vector3::Dot(p - f.position, f.up()) < -lostBelowSlide;
        }
        if (lost) boat->DeadFromGround();
    }
}
