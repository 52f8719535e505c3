#pragma once
// A route service: units registered with the manager are handed its markers one after another as
// target points, move on when they come within 5 units of the current one, and are told when the
// route ends. The race registers no unit (bots steer by their probes); any other mover can.
#include <deque>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "game/ai/Waypoint.hpp"

class WaypointsManager : public engine::Behaviour {
public:
    struct ConnectedUnit {
        engine::Ref<engine::GameObject> unit;
        int waypointNumber = 0;  // index of the next marker to hand out
        engine::Ref<Waypoint> waypoint;
        engine::Vector3 offset;
        engine::Vector3 pointPosition;
        bool endWay = false;
    };

    static inline engine::Ref<WaypointsManager> Instance;

    // Raised (with the unit's record) when the unit reaches its target point.
    engine::Event<ConnectedUnit&> OnWaypoint;
    // Raised when the unit asks for a marker beyond the last.
    engine::Event<ConnectedUnit&> OnEndWay;
    // Records are never removed, and a deque keeps them in place while handlers register more.
    std::deque<ConnectedUnit> connectedUnits;
    std::vector<engine::Ref<Waypoint>> waypoints;

    // Every Waypoint under this object, in hierarchy order, renamed "Waypoint 1", "Waypoint 2", ...
    void UpdateWaypoints();
    void AddUnit(engine::GameObject* unitObject, std::optional<engine::Vector3> offsetPoint = std::nullopt,
                 bool notSetWaypoint = false);
    ConnectedUnit* GetUnit(const engine::GameObject* unitObject);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Waypoint* StartWaypoint(engine::Vector3 unitPosition) const;
    Waypoint* NextWaypoint(ConnectedUnit& unit, std::optional<engine::Vector3> offset = std::nullopt);
    int WaypointIndex(const Waypoint* waypoint) const;
    static void SetOffset(ConnectedUnit& unit, engine::Vector3 offset) { unit.offset = offset; }
    static void SetPointPosition(ConnectedUnit& unit, engine::Vector3 point) { unit.pointPosition = point; }
    void OnUnitReachedWaypoint(ConnectedUnit& unit);
    void OnUnitEndWay(ConnectedUnit& unit);
};
