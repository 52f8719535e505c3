/*
 * Checks the world queries (rays, sphere casts, overlaps and yes-or-no checks) against small
 * scenes whose answers can be worked out by hand, or against each other. The fixture lays a floor
 * on its own layer under each scene, so a test either counts it as a hit or masks it out. Several
 * tests move or change objects and ask again without a step in between, because a query has to
 * answer for the world as it is now, not as the last step saw it.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

#include "PhysicsFixture.hpp"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// The floor is 1 thick and centred at y = -0.5, so its top is at y = 0 and a ray straight down
// from y = 10 meets it at distance 10. It reaches 10 to each side in x and z.
class QueryTest : public PhysicsTest {
protected:
    GameObject* floor = nullptr;
    void SetUp() override {
        // The base goes first: it resets the layer names, which the lookup of "Floor" below relies
        // on.
        PhysicsTest::SetUp();
        floor = physics_test::StaticBox({0, -0.5f, 0}, {20, 1, 20}, Quaternion::identity(), "floor");
        floor->set_layer(LayerMask::NameToLayer("Floor"));
    }
};

TEST_F(QueryTest, RaycastReportsTheNearestSurface) {
    GameObject* high = physics_test::StaticBox({0, 2, 0}, {1, 1, 1}, Quaternion::identity(), "high");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, high->GetComponent<Collider>());
    // The box spans y = 1.5 to 2.5, so its top is 10 - 2.5 = 7.5 from the start.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    EXPECT_EQ(hit.normal, Vector3(0, 1, 0));
    EXPECT_EQ(hit.transform(), high->transform());
    // A collider with no Rigidbody reports a null body.
    EXPECT_EQ(hit.rigidbody(), nullptr);

    // Masked to the floor's layer, the box in between is not seen.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, Mathf::Infinity,
                                 LayerMask::GetMask({"Floor", "Water"})));
    EXPECT_EQ(hit.collider, floor->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    // Too short, pointing away, or starting inside: nothing.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 7.0f));
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 1, 0}));
    // From the box's centre the top face is 0.5 away, so this ray starts and ends inside the box.
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 1, 0}, 0.4f));
}

// The nearest hit is the nearest whatever order the world visits the objects in: boxes, spheres and
// a mesh strewn along rays in every direction, long and short; then again with the spheres flying fast,
// just after a step (their bounds in the broadphase are where the step found them, not where it left them).
TEST_F(QueryTest, RaycastFindsTheSameNearestHitAsRaycastAll) {
    // A fixed seed, so a failing ray number points to the same ray on the next run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 40; ++i) {
        const Vector3 at(8 * u(rng), 2 + 8 * u(rng), 8 * u(rng));
        // Every third object is a weightless ball (14 of the 40), with a radius between 0.1 and
        // 0.5; the rest are tilted static slabs.
        if (i % 3 == 0)
            balls.push_back(physics_test::DynamicSphere(at, 0.3f + 0.2f * u(rng), 1.0f, false));
        else
            physics_test::StaticBox(at, {1 + 0.5f * u(rng), 0.2f + 0.1f * u(rng), 1 + 0.5f * u(rng)},
                                    Quaternion::Euler(30 * u(rng), 90 * u(rng), 0));
    }
    // The quad faces up, so only rays coming from above can hit it.
    auto* quad = GameObject::Create("quad");
    quad->transform()->set_position({0, 6, 0});
    quad->AddComponent<MeshCollider>()->SetMesh({{-9, 0, -9}, {9, 0, -9}, {-9, 0, 9}, {9, 0, 9}},
                                                {0, 2, 1, 1, 2, 3});
    // The first round asks before this test has run any step; the second asks straight after one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "flying" : "at rest");
        if (round == 1) {
            // Up to 60 m/s along each axis is 1.2 m in a step of 0.02 s, more than a ball's
            // diameter, so the bounds from the start of the step can miss the ball altogether.
            for (Rigidbody* ball : balls)
                ball->set_velocity(Vector3(u(rng), u(rng), u(rng)) * 60.0f);
            Steps(1);
        }
        int hits = 0;
        for (int k = 0; k < 300; ++k) {
            const Vector3 from(10 * u(rng), 2 + 10 * u(rng), 10 * u(rng));
            const Vector3 dir = Vector3(u(rng), u(rng), u(rng)).normalized();
            // A vector too short to normalize gives no usable direction. A unit vector has squared
            // length 1, so 0.5 tells the two apart.
            if (dir.sqrMagnitude() < 0.5f) continue;
            // Odd rays are endless and even ones stop at 6, so hits beyond the limit are tested
            // too.
            const float length = k % 2 ? Mathf::Infinity : 6.0f;
            RaycastHit hit;
            const bool found = Physics::Raycast(from, dir, hit, length);
            const auto all = Physics::RaycastAll(from, dir, length);
            // This must stop the test on a mismatch, since all[0] is read below whenever the
            // single ray found something.
            ASSERT_EQ(found, !all.empty()) << "ray " << k;
            if (!found) continue;
            ++hits;
            EXPECT_NEAR(hit.distance, all[0].distance, 1e-4f) << "ray " << k;
            EXPECT_EQ(hit.collider, all[0].collider) << "ray " << k;
        }
        // Keeps the comparison from passing on empty results: more than 50 of the 300 rays must
        // hit something.
        EXPECT_GT(hits, 50);
    }
}

// Right after a step a flying body is hit where the step left it, ahead of a nearer-looking trigger it
// flew past (the broadphase still holds its bounds from the step's start). Made in both orders, so the
// world visits either first.
TEST_F(QueryTest, ARayMeetsAFlyingBodyWhereTheStepLeftIt) {
    // The gate spans x = 2.0 to 2.2. The ball starts at x = 3 with bounds from 2.5 to 3.5, behind
    // the gate as the ray sees it. One step of 0.02 s at -60 m/s moves it 1.2, to x = 1.8, and its
    // near side to 1.3, now in front of the gate. A search that stopped at the gate because the
    // old bounds begin further away would report the wrong collider.
    for (bool gateFirst : {false, true}) {
        SCOPED_TRACE(gateFirst ? "gate made first" : "ball made first");
        GameObject* gate = nullptr;
        auto makeGate = [&] {
            gate = physics_test::StaticBox({2.1f, 0, 0}, {0.2f, 2, 2});
            gate->GetComponent<Collider>()->set_isTrigger(true);
        };
        if (gateFirst) makeGate();
        Rigidbody* ball = physics_test::DynamicSphere({3, 0, 0}, 0.5f, 1.0f, false);
        if (!gateFirst) makeGate();
        Steps(1);
        ball->set_velocity({-60, 0, 0});
        Steps(1);
        const float front = ball->position().x - 0.5f;
        ASSERT_LT(front, 2.0f) << "the ball flew past the gate's near face";
        RaycastHit hit;
        // The ray runs along y = 0, level with the floor's top, so the mask leaves the floor out.
        // The gate still counts, since triggers are hit by default.
        ASSERT_TRUE(
            Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit, Mathf::Infinity, LayerMask::GetMask({"Default"})));
        EXPECT_EQ(hit.collider, ball->GetComponent<Collider>());
        EXPECT_NEAR(hit.distance, front + 10, 0.05f);
        // Both go at once, so the next order starts with just the floor.
        Object::DestroyImmediate(ball->gameObject());
        Object::DestroyImmediate(gate);
    }
}

TEST_F(QueryTest, RaycastAllSeesEachColliderOnceNearestFirst) {
    physics_test::StaticBox({0, 2, 0}, {1, 1, 1});
    physics_test::StaticBox({0, 4, 0}, {1, 1, 1});
    auto hits = Physics::RaycastAll({0, 10, 0}, {0, -1, 0});
    // One hit for each collider, at its near face: the box tops at 4.5 and 2.5 give 5.5 and 7.5,
    // and the floor gives 10.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0].distance, 5.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 10.0f, 1e-3f);
    std::array<RaycastHit, 2> two;
    // With room for two of the three hits the call returns 2, the number written, not the number
    // found.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 10, 0}, {0, -1, 0}, two), 2);
    EXPECT_NEAR(two[1].distance, 7.5f, 1e-3f);
}

TEST_F(QueryTest, TriggersCountAsTheQueryAsks) {
    GameObject* t = physics_test::StaticBox({0, 2, 0}, {1, 1, 1});
    t->GetComponent<Collider>()->set_isTrigger(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_TRUE(hit.collider->isTrigger()) << "hits triggers by default";
    // With the trigger ignored, the ray passes through it and goes on to the floor.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, Mathf::Infinity, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), floor);
    // Changes the default for queries that don't say what they want. The first overlap follows it
    // and finds nothing; the second asks for Collide and still finds the trigger. The fixture's
    // TearDown resets the setting for later tests.
    Physics::set_queriesHitTriggers(false);
    EXPECT_EQ(Physics::OverlapSphere({0, 2, 0}, 0.1f).size(), 0u);
    EXPECT_EQ(
        Physics::OverlapSphere({0, 2, 0}, 0.1f, Physics::AllLayers, QueryTriggerInteraction::Collide).size(),
        1u);
}

TEST_F(QueryTest, MeshBackFacesAreNotHitByRays) {
    // One upward-facing quad (clockwise seen from above).
    auto* go = GameObject::Create("quad");
    go->transform()->set_position({0, 3, 0});
    // The winding decides the front: for {0, 2, 1} the edges (0, 0, 2) and (2, 0, 0) have the
    // cross product (0, 4, 0), which points up.
    go->AddComponent<MeshCollider>()->SetMesh({{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}},
                                              {0, 2, 1, 1, 2, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject(), go);
    EXPECT_EQ(hit.normal, Vector3(0, 1, 0));
    // The quad is 2 above the start, well within the length of 10, so only its facing can explain
    // the miss.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 1, 0}, hit, 10.0f)) << "from below the quad is not there";
}

TEST_F(QueryTest, SphereCastSkipsWhatItStartsInAndSphereCastAllReportsIt) {
    GameObject* wall = physics_test::StaticBox({0, 1, 5}, {4, 2, 1}, Quaternion::identity(), "wall");
    GameObject* post = physics_test::StaticBox({0, 1, 0}, {0.2f, 2, 0.2f}, Quaternion::identity(), "post");
    RaycastHit hit;
    // The sphere starts around the post, which is only 0.2 wide, so the post is skipped and the
    // wall is the first hit.
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 20.0f));
    EXPECT_EQ(hit.collider->gameObject(), wall);
    EXPECT_NEAR(hit.distance, 4.0f, 0.01f);  // the sphere's front touches the wall at z = 4.5
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    auto all = Physics::SphereCastAll({0, 1, 0}, 0.5f, {0, 0, 1}, 20.0f, ~LayerMask::GetMask({"Floor"}));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->gameObject(), post);
    // An overlap at the start has no contact point along the path, so it is reported with distance
    // 0 and a normal opposite to the cast direction, and sorts first.
    EXPECT_EQ(all[0].distance, 0.0f);
    EXPECT_EQ(all[0].normal, Vector3(0, 0, -1));
    EXPECT_EQ(all[1].collider->gameObject(), wall);
    // Radius 0 is a ray, which starts inside the post and so ignores it.
    auto ray = Physics::SphereCastAll({0, 1, 0}, 0.0f, {0, 0, 1}, 20.0f, ~LayerMask::GetMask({"Floor"}));
    ASSERT_EQ(ray.size(), 1u);
    // The ray covers the whole 4.5 to the wall, where the sphere stopped 0.5 sooner, its own
    // radius.
    EXPECT_NEAR(ray[0].distance, 4.5f, 1e-3f);
    // The sphere needs 4.0 to reach the wall, so a length of 3.0 finds nothing, and the post it
    // starts in does not count.
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 3.0f, ~LayerMask::GetMask({"Floor"})));
}

TEST_F(QueryTest, OverlapBoxIsOriented) {
    // A thin bar along x at z = 2, its end at x = 3.
    physics_test::StaticBox({2.5f, 1, 2}, {1, 1, 0.2f});
    Vector3 half(0.2f, 0.2f, 2.5f);
    // The box reaches z = 2.5, past the bar, but only 0.2 to the side, while the bar begins at x =
    // 2.
    EXPECT_TRUE(Physics::CheckBox({0, 1, 0}, half, Quaternion::identity(), ~LayerMask::GetMask({"Floor"})) ==
                false);
    // Turned 90 degrees about y, the long side reaches along x.
    Quaternion turned = Quaternion::Euler(0, 90, 0);
    // Turned, the box reaches x = 2.5 and goes 0.5 into the bar; unturned at the same centre, it
    // stays 1.8 short.
    EXPECT_EQ(Physics::OverlapBox({0, 1, 2}, half, turned, ~LayerMask::GetMask({"Floor"})).size(), 1u);
    EXPECT_EQ(
        Physics::OverlapBox({0, 1, 2}, half, Quaternion::identity(), ~LayerMask::GetMask({"Floor"})).size(),
        0u);
}

TEST_F(QueryTest, OverlapBuffersNeverExceedTheirLength) {
    // A grid of five by three boxes at y = 5, x = 0 to 4 and z = 0 to 2, with its centre at (2, 5,
    // 1).
    for (int i = 0; i < 15; ++i)
        physics_test::StaticBox({static_cast<float>(i % 5), 5, static_cast<float>(i / 5)},
                                {0.5f, 0.5f, 0.5f});
    const int boatLayer = LayerMask::NameToLayer("Boat");
    std::array<Collider*, 12> buffer;
    buffer.fill(nullptr);
    Collider* sentinel = floor->GetComponent<Collider>();
    buffer[10] = buffer[11] = sentinel;
    // The buffer has 12 slots but the call is told 10, and 16 colliders are in reach. The
    // sentinels in the last two slots show whether it wrote past its limit.
    int n = Physics::OverlapSphereNonAlloc({2, 5, 1}, 10.0f, buffer.data(), 10, ~(1 << boatLayer));
    EXPECT_EQ(n, 10);
    EXPECT_EQ(buffer[10], sentinel);
    EXPECT_EQ(buffer[11], sentinel);
    for (int i = 0; i < n; ++i)
        for (int k = i + 1; k < n; ++k)
            EXPECT_NE(buffer[i], buffer[k]) << "each collider once";
    std::array<Collider*, 10> boxBuffer{};
    // The second argument is half the size, so the box spans y = 4 to 6: it takes in all 15 boxes
    // but not the floor, and 10 of them fit.
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({2, 5, 1}, {10, 1, 10}, boxBuffer), 10);
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({2, 5, 1}, {10, 1, 10}, buffer.data(), 0), 0);
    // The sphere reaches down to y = -5, so the floor joins the 15 boxes.
    EXPECT_EQ(Physics::OverlapSphere({2, 5, 1}, 10.0f).size(), 16u);
    // With room to spare the count is exact.
    std::array<Collider*, 10> few{};
    // The nearest neighbour begins at x = 0.75, beyond the radius of 0.3.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 5, 0}, 0.3f, few), 1);
}

TEST_F(QueryTest, QueriesSeeWhatCodeMovedThisFrame) {
    GameObject* box = physics_test::StaticBox({0, 2, 0}, {1, 1, 1});
    Rigidbody* ball = physics_test::DynamicSphere({5, 2, 0}, 0.5f, 1.0f, false);
    Steps(1);
    // Both moves come after the step and no other step follows, so the queries themselves must
    // pick up the new places, for the static box and for the body alike.
    box->transform()->set_position({10, 2, 0});
    ball->transform()->set_position({-10, 2, 0});
    EXPECT_FALSE(Physics::CheckSphere({0, 2, 0}, 0.2f));
    EXPECT_TRUE(Physics::CheckSphere({10, 2, 0}, 0.2f));
    EXPECT_TRUE(Physics::CheckSphere({-10, 2, 0}, 0.2f));
    // Layer and enabled changes too.
    box->set_layer(LayerMask::NameToLayer("Boat"));
    EXPECT_FALSE(Physics::CheckSphere({10, 2, 0}, 0.2f, LayerMask::GetMask({"Default"})));
    EXPECT_TRUE(Physics::CheckSphere({10, 2, 0}, 0.2f, LayerMask::GetMask({"Boat"})));
    box->GetComponent<Collider>()->set_enabled(false);
    EXPECT_FALSE(Physics::CheckSphere({10, 2, 0}, 0.2f, LayerMask::GetMask({"Boat"})));
    // A disabled collider reports bounds of zero size.
    EXPECT_EQ(box->GetComponent<Collider>()->bounds().size(), Vector3::zero());
}

// The same sphere asked again after a change must see the change: answers are remembered only while
// nothing in the world moved, came, went or changed its shape, layer or trigger flag.
TEST_F(QueryTest, ARepeatedCheckSphereSeesEveryChangeBetweenTheTwoQuestions) {
    const Vector3 probe(0, 2, 0);
    const int all = ~LayerMask::GetMask({"Floor"});
    const auto global = QueryTriggerInteraction::UseGlobal;
    // Works only while the box is still a child of the holder, which carries the body.
    auto bodyOf = [](GameObject* box) { return box->transform()->parent()->GetComponent<Rigidbody>(); };
    struct Case {
        const char* name;
        Vector3 at;  // the box's centre (a unit box)
        std::function<void(GameObject*)> change;
        int mask;
        QueryTriggerInteraction qti;
        bool before, after;
    };
    // Each case names one change that must flip the answer. The probe has radius 0.2, so it covers
    // x = -0.2 to 0.2 and y = 1.8 to 2.2.
    const Case cases[] = {
        {"moved by code", probe,
         [](GameObject* b) {
             b->transform()->set_position({10, 2, 0});
         },
         all, global, true, false},
        {"layer changed", probe, [](GameObject* b) { b->set_layer(LayerMask::NameToLayer("Boat")); },
         LayerMask::GetMask({"Default"}), global, true, false},
        {"disabled", probe, [](GameObject* b) { b->GetComponent<Collider>()->set_enabled(false); }, all,
         global, true, false},
        {"made a trigger", probe, [](GameObject* b) { b->GetComponent<Collider>()->set_isTrigger(true); },
         all, QueryTriggerInteraction::Ignore, true, false},
        {"shrunk",
         {0.6f, 2, 0},
         [](GameObject* b) {
             // The box spans x = 0.1 to 1.1 before, just into the probe, and 0.55 to 0.65 after,
             // clear of it.
             b->GetComponent<BoxCollider>()->set_size({0.1f, 1, 1});
         },
         all,
         global,
         true,
         false},
        {"grown",
         {3, 2, 0},
         [](GameObject* b) {
             // The box spans x = 2.5 to 3.5 before and -1 to 7 after, so here the answer goes from
             // no to yes.
             b->GetComponent<BoxCollider>()->set_size({8, 1, 1});
         },
         all,
         global,
         false,
         true},
        {"parent moved", probe,
         [](GameObject* b) {
             // Moves the parent from z = 1 to z = 5, which carries the box from z = 0 to z = 4
             // although its own local position stays the same.
             b->transform()->parent()->set_position({0, 0, 5});
         },
         all, global, true, false},
        {"reparented", probe, [](GameObject* b) { b->transform()->SetParent(nullptr, false); }, all, global,
         true, false},
        {"body moved", probe,
         [&](GameObject* b) {
             bodyOf(b)->set_position({0, 9, 0});
         },
         all, global, true, false},
        {"fell in the steps", probe,
         [&](GameObject* b) {
             bodyOf(b)->set_useGravity(true);
             // 30 steps of 0.02 s are 0.6 s, in which a free fall covers about 1.8 m. The box
             // lands on the floor after 1.5 m with its top near y = 1, below the probe.
             Steps(30);
         },
         all, global, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A unit box on a weightless body at (0, 0, 1): it stays where it is put until told otherwise.
        GameObject* holder = GameObject::Create("holder");
        // The offset is what makes the reparented case work: a box at (0, 2, 0) gets the local
        // position (0, 2, -1), and dropping the parent while keeping the local values puts it at z
        // = -1, out of the probe's reach.
        holder->transform()->set_position({0, 0, 1});
        physics_test::BodyWith(holder, 1.0f, false);
        GameObject* box = physics_test::StaticBox(c.at, {1, 1, 1});
        // Keeps the world position, so the case's centre still holds under the offset holder.
        box->transform()->SetParent(holder->transform(), true);
        Steps(1);
        EXPECT_EQ(Physics::CheckSphere(probe, 0.2f, c.mask, c.qti), c.before);
        // Asking twice gives a remembered answer the chance to be used, so the question after the
        // change would expose a stale one.
        EXPECT_EQ(Physics::CheckSphere(probe, 0.2f, c.mask, c.qti), c.before) << "asked again, unchanged";
        c.change(box);
        EXPECT_EQ(Physics::CheckSphere(probe, 0.2f, c.mask, c.qti), c.after);
        // Destroyed on its own, because in the reparented case the box no longer goes with the
        // holder.
        Object::DestroyImmediate(box);
        Object::DestroyImmediate(holder);
    }
    // The global trigger setting is part of the question.
    GameObject* sensor = physics_test::StaticBox(probe, {1, 1, 1});
    sensor->GetComponent<Collider>()->set_isTrigger(true);
    EXPECT_TRUE(Physics::CheckSphere(probe, 0.2f, all));
    // No object changes here, only the setting, yet the same question must now get the other
    // answer.
    Physics::set_queriesHitTriggers(false);
    EXPECT_FALSE(Physics::CheckSphere(probe, 0.2f, all));
}

TEST_F(QueryTest, CompoundChildrenAreFoundOneByOne) {
    auto* root = GameObject::Create("boat");
    auto* hull = root->AddComponent<SphereCollider>();
    auto* rider = GameObject::Create("rider", root->transform());
    rider->transform()->set_localPosition({0, 1.5f, 0});
    auto* capsule = rider->AddComponent<CapsuleCollider>();
    capsule->set_radius(0.3f);
    capsule->set_height(1.0f);
    physics_test::BodyWith(root, 1.0f, false);
    // Moved after the colliders and the body are in place, and queried without a step: the rider
    // must follow to y = 6.5.
    root->transform()->set_position({0, 5, 0});
    auto near = Physics::OverlapSphere({0, 6.5f, 0}, 0.1f);
    ASSERT_EQ(near.size(), 1u);
    // The overlap names the child's own collider, not the body's root. The capsule spans y = 6 to
    // 7 around the small sphere.
    EXPECT_EQ(near[0], capsule);
    RaycastHit hit;
    // At y = 5 the ray passes below the capsule and meets only the hull.
    ASSERT_TRUE(Physics::Raycast({0, 5, -10}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, hull);
    EXPECT_EQ(hit.rigidbody(), root->GetComponent<Rigidbody>());
    EXPECT_EQ(hit.transform(), root->transform());
}

}  // namespace
