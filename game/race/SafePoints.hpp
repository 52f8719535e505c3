#pragma once
// Where a revived boat goes back on the slide: the boat's recent positions on the water, each taken
// while it rode the surface with no deadly or bouncing obstacle near. A revive picks the newest point
// from at least a second before the crash that is still clear, so the boat never reappears inside an
// obstacle or in the sea it fell into. Also keeps the body's living settings that the wreck changed.
#include <deque>
#include <optional>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

class SafePoints : public engine::Behaviour {
public:
    struct Point {
        engine::Vector3 position;
        engine::Quaternion rotation;
        float time = 0;  // game clock
    };
    // Seconds between two points, how many are kept, clearance around a point (metres), and how long
    // before the crash the chosen point must be.
    static constexpr float kInterval = 0.25f;
    static constexpr size_t kKept = 48;
    static constexpr float kClearance = 2.5f;
    static constexpr float kBeforeCrash = 1.0f;

    // The body as it was when alive.
    float livingMass = 1;
    float livingDrag = 0;
    int livingLayer = 0;

    void Awake() override;
    void FixedUpdate() override;

    // Adds a point now (the start line counts as safe).
    void Record();
    // The newest point at least kBeforeCrash before `crashTime` that is clear now; the oldest kept
    // point when none is that old; nothing when none was ever taken.
    std::optional<Point> Pick(float crashTime) const;
    // The same for the boat's last death (now when it never died).
    std::optional<Point> PickForLastCrash() const;
    // No deadly or bouncing obstacle within kClearance.
    static bool IsClear(engine::Vector3 position);
    const std::deque<Point>& points() const { return points_; }

private:
    std::deque<Point> points_;
    std::optional<float> crashTime_;
    float sinceLast_ = 0;
};
