#pragma once
// A streak behind a racer in the air: while the flight lasts, the racer's position is dropped as a
// control point every few hundredths of a second (the newest few kept), and a curved line smoothed
// through them is drawn, its texture scrolling; when the racer lands the streak fades out. Purely
// visual: it only reads the target's position.
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"
#include "game/graphics/CurvedLineRenderer.hpp"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

class FlightTrail : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    engine::Vector3 offset;  // from the target, in its frame
    int maxPoints = 10;
    float interval = 0.05f;  // game seconds between two points
    float width = 0.45f;
    float fadeSeconds = 0.4f;
    engine::Color color = engine::Color(1, 1, 1, 0.9f);

    void Awake() override;
    void Update() override;
    // The flight starts: points from now on.
    void Begin();
    // The flight ends: no more points; the streak fades.
    void End();

    bool flying() const { return flying_; }
    int pointCount() const;
    CurvedLineRenderer* line() const { return curve_.get(); }

private:
    void AddPoint();
    void ClearPoints();
    engine::Ref<CurvedLineRenderer> curve_;
    engine::Ref<engine::LineRenderer> renderer_;
    bool flying_ = false;
    float sinceLast_ = 0;
    float fade_ = 0;  // seconds left of the fade, 0 when not fading
};
