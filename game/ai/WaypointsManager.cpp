/*
 * Leads registered units from marker to marker. AddUnit picks a first marker ahead of the unit and
 * sets its target point; Update raises OnWaypoint once the unit is near that point, and the
 * handler added in Start moves the target on through NextWaypoint. When no marker is left,
 * OnEndWay marks the unit as finished and Update skips it from then on.
 */
#include "game/ai/WaypointsManager.hpp"

#include <string>

#include "engine/core/Log.hpp"

using namespace engine;

namespace {
constexpr float kReachDistance = 5.0f;
}

void WaypointsManager::Awake() {
    Instance = this;
    UpdateWaypoints();
}

void WaypointsManager::Start() {
    OnWaypoint.Add(this, [this](ConnectedUnit& u) { OnUnitReachedWaypoint(u); });
    OnEndWay.Add(this, [this](ConnectedUnit& u) { OnUnitEndWay(u); });
}

void WaypointsManager::UpdateWaypoints() {
    waypoints.clear();
    for (Waypoint* w : GetComponentsInChildren<Waypoint>())
        waypoints.emplace_back(w);
    // Names count from 1 while indices count from 0, so "Waypoint 1" is index 0.
    for (size_t i = 0; i < waypoints.size(); ++i)
        waypoints[i]->gameObject()->name = "Waypoint " + std::to_string(i + 1);
}

// Ahead means further from the first marker than the unit is. With markers at 0, 10, 20 and 30 on
// a line and a unit at 12, only 20 and 30 qualify, and 20 wins as the nearer. The first marker is
// never returned, since its distance to itself is 0.
Waypoint* WaypointsManager::StartWaypoint(Vector3 unitPosition) const {
    if (waypoints.empty() || !waypoints.front()) return nullptr;
    const Vector3 first = waypoints.front()->transform()->position();
    const float unitFromFirst = Vector3::Distance(unitPosition, first);
    Waypoint* best = nullptr;
    float bestDistance = 0;
    for (const Ref<Waypoint>& w : waypoints) {
        if (!w) continue;
        const Vector3 p = w->transform()->position();
        if (!(Vector3::Distance(p, first) > unitFromFirst)) continue;  // not ahead of the unit
        const float d = Vector3::Distance(p, unitPosition);
        if (!best || d < bestDistance) {  // strict: the earlier marker wins a tie
            best = w.get();
            bestDistance = d;
        }
    }
    return best;
}

int WaypointsManager::WaypointIndex(const Waypoint* waypoint) const {
    for (size_t i = 0; i < waypoints.size(); ++i)
        if (waypoints[i] == waypoint) return static_cast<int>(i);
    return -1;
}

void WaypointsManager::AddUnit(GameObject* unitObject, std::optional<Vector3> offsetPoint,
                               bool notSetWaypoint) {
    if (!unitObject) return;
    ConnectedUnit& r = connectedUnits.emplace_back();
    r.unit = unitObject;
    Waypoint* start = StartWaypoint(unitObject->transform()->position());
    if (offsetPoint) SetOffset(r, *offsetPoint);
    if (!start) {
        // Registered at or beyond the last marker: nothing is ahead, so its way ends at once.
        r.waypointNumber = static_cast<int>(waypoints.size());
        SetPointPosition(r, unitObject->transform()->position());
        // Set here as well as in OnUnitEndWay, because that handler is only connected in Start and
        // a unit may be added earlier.
        r.endWay = true;
        OnEndWay.Invoke(r);
        return;
    }
    r.waypoint = start;
    r.waypointNumber = WaypointIndex(start);
    // Passing the marker its own currentOffset adds the offset without changing what it remembers.
    Vector3 point = start->GetPosition(start->currentOffset);
    if (offsetPoint) point = point + *offsetPoint;
    SetPointPosition(r, point);
    if (!notSetWaypoint) NextWaypoint(r, offsetPoint);
}

WaypointsManager::ConnectedUnit* WaypointsManager::GetUnit(const GameObject* unitObject) {
    for (ConnectedUnit& r : connectedUnits)
        if (r.unit.get() == unitObject) return &r;
    return nullptr;
}

// waypointNumber is the index of the marker to hand out next, so it is raised after use. An index
// past the end, or a marker that is gone, ends the way and leaves the target point alone.
Waypoint* WaypointsManager::NextWaypoint(ConnectedUnit& r, std::optional<Vector3> offset) {
    if (r.waypointNumber >= 0 && r.waypointNumber < static_cast<int>(waypoints.size()) &&
        waypoints[r.waypointNumber]) {
        Waypoint* m = waypoints[r.waypointNumber].get();
        r.waypointNumber++;
        r.waypoint = m;
        Vector3 p = m->transform()->position();
        SetPointPosition(r, offset ? p + *offset : p);
        return m;
    }
    OnEndWay.Invoke(r);
    return nullptr;
}

void WaypointsManager::Update() {
    // By index: a handler may register more units while this runs.
    for (size_t i = 0; i < connectedUnits.size(); ++i) {
        ConnectedUnit& r = connectedUnits[i];
        if (r.endWay || !r.unit) continue;
        if (Vector3::Distance(r.unit->transform()->position(), r.pointPosition) < kReachDistance)
            OnWaypoint.Invoke(r);
    }
}

void WaypointsManager::OnUnitReachedWaypoint(ConnectedUnit& r) {
    NextWaypoint(r);
    // Replaces the plain marker position set by NextWaypoint with one that includes the marker's
    // and the unit's offsets. After the last marker r.waypoint is unchanged, so the target stays
    // there.
    if (r.waypoint) SetPointPosition(r, r.waypoint->GetPosition(r.waypoint->currentOffset) + r.offset);
}

void WaypointsManager::OnUnitEndWay(ConnectedUnit& r) {
    r.endWay = true;
    // The unit's object may already be destroyed, so its name is read only if it still exists.
    Log::Info(r.unit ? r.unit->name : std::string("(gone)"), " end way.");
}
