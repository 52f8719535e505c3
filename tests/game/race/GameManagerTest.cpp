/*
 * Checks how GameManager ranks boats by their z position and which boats it leaves out. The first
 * test fills the list by hand and calls UpdatePlaces directly, while the second lets FindBoats
 * collect the boats and its timed routine rank them.
 */
#include "game/race/GameManager.hpp"

#include "RaceFixture.hpp"

using namespace engine;

namespace {

class PlacesTest : public testing_support::RaceTest {
protected:
    GameManager* manager = nullptr;
    void SetUp() override {
        RaceTest::SetUp();
        manager = GameObject::Create("Race")->AddComponent<GameManager>();
    }
};

}  // namespace

TEST_F(PlacesTest, EqualZKeepsThePreviousOrder) {
    Boat* leader = MakeBoat("Leader", 120, true);
    Boat* other = MakeBoat("Other", 80, true);
    Boat* me = MakeBoat("Me", 80, false);
    // Me and Other share z = 80, so the order already in the list decides: second here, third once
    // the two are swapped below. An unstable sort would break this.
    manager->allBoatsPlaces = {leader, me, other};
    manager->UpdatePlaces();
    EXPECT_EQ(manager->userPlace, 2);
    manager->allBoatsPlaces = {leader, other, me};
    manager->UpdatePlaces();
    EXPECT_EQ(manager->userPlace, 3);
    // Only z counts: height and side do not.
    me->transform()->set_position({5, 40, 80.5f});
    // 80.5 passes Other at 80 but not Leader at 120, hence second place.
    manager->UpdatePlaces();
    EXPECT_EQ(manager->userPlace, 2);
    me->transform()->set_position({0, 0, 200});
    manager->UpdatePlaces();
    EXPECT_EQ(manager->userPlace, 1);
    EXPECT_EQ(manager->allBoatsPlaces[0].get(), me);
}

TEST_F(PlacesTest, DeadGoneAndDeactivatedBoatsDropOut) {
    Boat* a = MakeBoat("A", 300, true);
    Boat* b = MakeBoat("B", 200, true);
    Boat* c = MakeBoat("C", 150, true);
    Boat* me = MakeBoat("Me", 100, false);
    manager->FindBoats();  // collects the four and starts the ranking routine
    EXPECT_EQ(manager->allBoats.size(), 4u);
    // Read before any frame has run, so FindBoats must rank once by itself.
    EXPECT_EQ(manager->userPlace, 4);
    Object::DestroyImmediate(a->gameObject());
    b->gameObject()->SetActive(false);
    c->set_isDead(true);
    Frames(7);  // the routine ranks every 0.1 s
    EXPECT_EQ(manager->allBoatsPlaces.size(), 1u);
    EXPECT_EQ(manager->userPlace, 1);
    me->set_isDead(true);
    Frames(7);
    // Zero means the user's boat has no place, because it has left the ranking too.
    EXPECT_EQ(manager->userPlace, 0);
    EXPECT_TRUE(manager->allBoatsPlaces.empty());
}
