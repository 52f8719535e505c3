#pragma once
// The ghost: a see-through copy of the player's boat that rides the player's best winning run on
// this level again, from the recorded track. It has no body and no colliders, is not one of the
// race's boats (never ranked, never seen by the bots), and at the finish tells the player how far
// ahead of or behind that run they came in.
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "game/race/RunRecording.hpp"

namespace engine::ui {
class Text;
}

class GhostBoat : public engine::Behaviour {
public:
    static inline engine::Ref<GhostBoat> instance;

    // The run it rides; when empty at the race's initialisation it looks for the best win on the
    // level in the recorder's folder (and hides when there is none or the ghost is switched off).
    std::shared_ptr<const RunRecording> run;
    // The see-through boat; shown only while there is a run to ride.
    engine::Ref<engine::GameObject> model;
    // Where the gap is written at the finish; may be empty.
    engine::Ref<engine::ui::Text> gapText;

    struct Pose {
        engine::Vector3 position;
        engine::Quaternion rotation;
    };
    // Where the run was `t` seconds after its start: between samples, interpolated; before the
    // first and after the last, held there.
    static Pose PoseAt(const RunRecording& run, double t);
    // "0.84 s ahead of your best" for a race `gap` seconds faster than the run (negative: slower).
    static std::string GapText(double gap);

    // Seconds the player finished ahead of the run (negative behind); set at the finish.
    double gap = 0;
    bool finished = false;
    // True while it rides a run (its model shown).
    bool riding() const;

    void Awake() override;
    void LateUpdate() override;

private:
    void OnRaceInit();
    void OnRaceStart();
    void OnFinish();
    bool RidesThisCourse();
    bool racing_ = false;
    bool courseChecked_ = false;
    double startTime_ = 0;
};
