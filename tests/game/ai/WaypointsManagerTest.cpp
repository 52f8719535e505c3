/*
 * Checks how a WaypointsManager leads a unit along a row of markers: which one it aims at first,
 * when it counts as arrived and how the route ends. The fixture lays the markers at z 0 to 40 and
 * counts the two events. A test places the unit by hand, adds it and steps frames for arrivals to
 * be noticed, then reads the record from GetUnit.
 */
#include "game/ai/WaypointsManager.hpp"

#include <gtest/gtest.h>

#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// A straight route of five markers along +z, 10 units apart, and one unit object.
class WaypointsTest : public testing_support::EngineTest {
protected:
    WaypointsManager* manager = nullptr;
    GameObject* unit = nullptr;
    int reached = 0, ended = 0;

    void SetUp() override {
        EngineTest::SetUp();
        GameObject* root = GameObject::Create("Route");
        for (int i = 0; i < 5; ++i) {
            GameObject* m = GameObject::Create("marker", root->transform());
            m->transform()->set_position({0, 0, 10.0f * i});
            m->AddComponent<Waypoint>();
        }
        // Added once all five markers are children of its object, so the whole route is there for
        // it to collect.
        manager = root->AddComponent<WaypointsManager>();
        unit = GameObject::Create("Unit");
        Frames(1);  // Start subscribes the reactions
        manager->OnWaypoint.Add([this](WaypointsManager::ConnectedUnit&) { ++reached; });
        manager->OnEndWay.Add([this](WaypointsManager::ConnectedUnit&) { ++ended; });
    }
    void Place(float z) { unit->transform()->set_position({0, 0, z}); }
};

}  // namespace

TEST_F(WaypointsTest, MarkersAreNamedInHierarchyOrder) {
    ASSERT_EQ(manager->waypoints.size(), 5u);
    EXPECT_EQ(WaypointsManager::Instance, manager);
    for (size_t i = 0; i < manager->waypoints.size(); ++i)
        EXPECT_EQ(manager->waypoints[i]->gameObject()->name, "Waypoint " + std::to_string(i + 1));
}

TEST_F(WaypointsTest, UnitBetweenMarkersStartsAtTheNearestAhead) {
    Place(25);  // between markers 3 (z 20) and 4 (z 30)
    manager->AddUnit(unit, Vector3(1, 0, 0));
    auto* r = manager->GetUnit(unit);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->waypoint.get(), manager->waypoints[3].get());
    // The number counts from 1 and the vector from 0, so index 3 is marker 4.
    EXPECT_EQ(r->waypointNumber, 4);
    // The offset given to AddUnit is added to the marker's position, (0, 0, 30).
    EXPECT_EQ(r->pointPosition, Vector3(1, 0, 30));
    EXPECT_EQ(manager->GetUnit(nullptr), nullptr);
}

TEST_F(WaypointsTest, ArrivalIsStrictlyInsideFiveUnits) {
    Place(25);
    manager->AddUnit(unit);
    auto* r = manager->GetUnit(unit);
    // Exactly 5 from the marker is not an arrival, 4.9 is.
    Place(30 - 5.0f);
    Frames(1);
    EXPECT_EQ(reached, 0);
    Place(30 - 4.9f);
    Frames(1);
    EXPECT_EQ(reached, 1);
    // The arrival frame already moves the same record on to the next marker.
    EXPECT_EQ(r->waypoint.get(), manager->waypoints[4].get());
    EXPECT_EQ(r->pointPosition, Vector3(0, 0, 40));
}

TEST_F(WaypointsTest, RouteEndsOnceAfterTheLastMarker) {
    Place(25);
    manager->AddUnit(unit, Vector3(0, 2, 0));
    auto* r = manager->GetUnit(unit);
    Place(30);
    Frames(1);  // marker 4 reached: marker 5 next
    EXPECT_EQ(r->pointPosition, Vector3(0, 2, 40));
    Place(40);
    Frames(1);  // marker 5 reached: asks beyond the last
    // Both arrivals count as reached, and the second also ends the route. The unit keeps marker 5
    // and its offset as the target.
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(r->endWay);
    EXPECT_EQ(r->waypoint.get(), manager->waypoints[4].get());
    EXPECT_EQ(r->pointPosition, Vector3(0, 2, 40));
    // The unit still stands on marker 5, yet an ended route reports nothing more.
    Frames(5);
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(ended, 1);
}

TEST_F(WaypointsTest, UnitWithNothingAheadEndsAtOnce) {
    Place(60);
    manager->AddUnit(unit);
    auto* r = manager->GetUnit(unit);
    EXPECT_TRUE(r->endWay);
    // All markers lie behind z 60, so AddUnit itself ends the route, before a frame has run.
    EXPECT_EQ(ended, 1);
    Frames(2);
    EXPECT_EQ(reached, 0);
}

TEST_F(WaypointsTest, MarkerOffsetIsRemembered) {
    Waypoint* w = manager->waypoints[1].get();
    EXPECT_EQ(w->GetPosition(), Vector3(0, 0, 10));
    // Asking with an offset also stores it in the marker, which the later AddUnit relies on.
    EXPECT_EQ(w->GetPosition(Vector3(3, 0, 0)), Vector3(3, 0, 10));
    EXPECT_EQ(w->currentOffset, Vector3(3, 0, 0));
    // A unit that keeps the marker (notSetWaypoint) targets it with the marker's stored offset.
    Place(5);
    manager->AddUnit(unit, std::nullopt, true);
    auto* r = manager->GetUnit(unit);
    // With notSetWaypoint the number is one lower than usual: the target is marker 2 at z 10, but
    // the number is 1.
    EXPECT_EQ(r->waypointNumber, 1);
    EXPECT_EQ(r->pointPosition, Vector3(3, 0, 10));
}
