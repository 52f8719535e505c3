/*
 * Checks the rules of rigid bodies in small worlds: what forces, drag, gravity and constraints do
 * to motion, how poses pass between Transform and simulation, and when bodies enter and leave the
 * world. The table-driven tests build a fresh body for each case, compare it with a hand-worked
 * number and destroy it at once, so that the next body does not start inside it. Where gravity
 * would disturb the measurement, the last argument of the body helpers switches it off. Expected
 * values assume a fixed step of 0.02 s unless a test sets another.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.hpp"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Compares each component separately, so a failure shows which axis is off. The tolerance is
// absolute and applies per axis, not to the length of the difference.
void ExpectNear(Vector3 actual, Vector3 expected, float tol, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirDefinition) {
    // Mass 2, one step of 0.02 s, no gravity or drag.
    struct Case {
        ForceMode mode;
        Vector3 push;
        Vector3 dv;
    } cases[] = {
        {ForceMode::Force, {10, 0, 0}, {0.1f, 0, 0}},         // F / m * dt
        {ForceMode::Acceleration, {10, 0, 0}, {0.2f, 0, 0}},  // a * dt
        {ForceMode::Impulse, {0, 10, 0}, {0, 5, 0}},          // J / m
        {ForceMode::VelocityChange, {0, 0, 10}, {0, 0, 10}},
    };
    // Each body already moves at (1, 1, 1), so a mode that replaced the velocity instead of adding
    // to it would fail. For Force the sum is 10 / 2 * 0.02 = 0.1 on top of 1.
    for (const Case& c : cases) {
        Rigidbody* rb = physics_test::DynamicSphere({0, 0, 0}, 0.5f, 2.0f, false);
        rb->set_drag(0);
        rb->set_velocity({1, 1, 1});
        rb->AddForce(c.push, c.mode);
        // Force and Acceleration depend on the step length, so all four modes are read after
        // exactly one step.
        Steps(1);
        ExpectNear(rb->velocity(), Vector3(1, 1, 1) + c.dv, 1e-4f, "AddForce");
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(PhysicsTest, TorqueModesChangeAngularVelocityByTheirDefinition) {
    // A solid sphere of mass 2 and radius 0.5: inertia 0.4 * m * r^2 = 0.2.
    struct Case {
        ForceMode mode;
        float torque;
        float dw;
    } cases[] = {
        {ForceMode::Force, 1.0f, 0.1f},          // tau / I * dt
        {ForceMode::Acceleration, 1.0f, 0.02f},  // alpha * dt
        {ForceMode::Impulse, 1.0f, 5.0f},        // L / I
        {ForceMode::VelocityChange, 1.0f, 1.0f},
    };
    // With inertia 0.2, Force gives 1 / 0.2 * 0.02 = 0.1 and Impulse gives 1 / 0.2 = 5. Both stay
    // below the limit of 7 that the clamp test below meets, so clamping cannot distort the result.
    for (const Case& c : cases) {
        Rigidbody* rb = physics_test::DynamicSphere({0, 0, 0}, 0.5f, 2.0f, false);
        rb->set_angularDrag(0);
        rb->AddTorque({0, c.torque, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->angularVelocity().y, c.dw, 1e-4f) << static_cast<int>(c.mode);
        Object::DestroyImmediate(rb->gameObject());
    }
}

// The clamp acts inside AddTorque, since no step runs here. The first 90 is cut to 7. With the
// limit raised to 100 the second gives 7 + 90 = 97, which shows that the clamped value was stored:
// had the full 90 been kept, the sum of 180 would read 100.
TEST_F(PhysicsTest, AngularVelocityIsClampedToTheMaximum) {
    Rigidbody* rb = physics_test::DynamicSphere({0, 0, 0}, 0.5f, 1.0f, false);
    rb->AddTorque({0, 90, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 7.0f, 1e-4f);
    rb->set_maxAngularVelocity(100);
    rb->AddTorque({0, 90, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->angularVelocity().y, 97.0f, 1e-3f);
}

TEST_F(PhysicsTest, ExplosionPushesAwayFromTheLoweredCentreAndFallsOffToTheRadius) {
    struct Case {
        float force;
        Vector3 centre;
        float radius, upwards;
        ForceMode mode;
        Vector3 dv;
    } cases[] = {
        {10, {-2, 0, 0}, 4, 0, ForceMode::VelocityChange, {5, 0, 0}},  // half-way out: half the strength
        {10, {-2, 0, 0}, 4, 2, ForceMode::VelocityChange, {3.5355f, 3.5355f, 0}},  // centre lowered by 2
        {10, {-5, 0, 0}, 4, 0, ForceMode::VelocityChange, {0, 0, 0}},              // beyond the radius
        {10, {-4, 0, 0}, 4, 0, ForceMode::VelocityChange, {0, 0, 0}},              // exactly at the radius
        {3, {0, 0, -1}, 0, 0, ForceMode::VelocityChange, {0, 0, 3}},               // radius 0: no fall-off
        {10, {-2, 0, 0}, 4, 0, ForceMode::Impulse, {2.5f, 0, 0}},                  // mass 2
    };
    // Strength is force * (1 - distance / radius), so a distance of 2 in a radius of 4 turns 10
    // into 5. In the second case the lowered centre only tilts the push to 45 degrees, 5 * 0.7071
    // = 3.5355 on x and y, while the fall-off still uses the distance of 2 to the original centre.
    for (const Case& c : cases) {
        Rigidbody* rb = physics_test::DynamicSphere({0, 0, 0}, 0.5f, 2.0f, false);
        rb->AddExplosionForce(c.force, c.centre, c.radius, c.upwards, c.mode);
        // Read without a step, because the velocity changes during the call.
        ExpectNear(rb->velocity(), c.dv, 1e-3f, "explosion");
        Object::DestroyImmediate(rb->gameObject());
    }
}

// The factor per step is 1 - drag * dt: 10 becomes 9.6 at 0.02 s and 9.7 at 0.015 s. The tolerance
// is tight enough to tell this from exponential decay, which would give about 9.608 at 0.02 s.
TEST_F(PhysicsTest, DragScalesVelocityEveryStep) {
    for (float dt : {0.02f, 0.015f}) {
        Time::set_fixedDeltaTime(dt);
        Rigidbody* rb = physics_test::DynamicSphere({0, 0, 0}, 0.5f, 1.0f, false);
        rb->set_drag(2.0f);
        rb->set_velocity({10, 0, 0});
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, 10.0f * (1.0f - 2.0f * dt), 1e-3f) << dt;
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(PhysicsTest, GravityFollowsTheSwitchAndTheWorldSetting) {
    Rigidbody* falling = physics_test::DynamicSphere({0, 0, 0}, 0.5f);
    Rigidbody* floating = physics_test::DynamicSphere({5, 0, 0}, 0.5f, 1.0f, false);
    // Fifty steps of 0.02 s make one second, so the speed gained equals the gravity in force.
    Steps(50);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 0.01f);
    EXPECT_NEAR(floating->velocity().y, 0.0f, 1e-6f);
    // This body has been motionless for a second, so the switch has to take effect even if it has
    // fallen asleep.
    floating->set_useGravity(true);
    Physics::set_gravity({0, -1, 0});
    Steps(50);
    EXPECT_NEAR(floating->velocity().y, -1.0f, 0.01f);
    // The falling body keeps its 9.81 and gains only 1 more under the new world gravity.
    EXPECT_NEAR(falling->velocity().y, -10.81f, 0.01f);
}

// Held axes are compared exactly, so even a rounding drift fails. The start (1, 2, 3) differs on
// each axis and is never zero, which would expose a pose reset to the origin.
TEST_F(PhysicsTest, ConstraintsHoldTheirAxes) {
    struct Case {
        RigidbodyConstraints c;
        bool holdX, holdY, holdRotation;
    } cases[] = {
        {RigidbodyConstraints::FreezePositionX, true, false, false},
        {RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY, true, true, false},
        {RigidbodyConstraints::FreezeRotation, false, false, true},
        {RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ, false, false, true},
        {RigidbodyConstraints::FreezeAll, true, true, true},
    };
    for (const Case& c : cases) {
        Rigidbody* rb = physics_test::DynamicBox({1, 2, 3}, {1, 1, 1});
        rb->set_constraints(c.c);
        // A force acts for one step only, so it is renewed before each. It has no y part: the free
        // y axis moves by gravity alone.
        for (int i = 0; i < 30; ++i) {
            rb->AddForce({50, 0, 20});
            rb->AddTorque({3, 5, 7});
            Steps(1);
        }
        Vector3 p = rb->position();
        // Comparing two booleans tests both directions: a held axis must not have moved, and a
        // free one must have.
        EXPECT_EQ(p.x == 1.0f, c.holdX) << static_cast<int>(c.c);
        EXPECT_EQ(p.y == 2.0f, c.holdY) << static_cast<int>(c.c);
        EXPECT_EQ(HasFlag(c.c, RigidbodyConstraints::FreezePositionZ), p.z == 3.0f);
        EXPECT_EQ(rb->rotation() == Quaternion::identity(), c.holdRotation) << static_cast<int>(c.c);
        if (c.holdX) {
            EXPECT_EQ(rb->velocity().x, 0.0f);
        }
        // The Transform carries the held pose too.
        EXPECT_EQ(rb->transform()->position(), p);
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(PhysicsTest, TransformMovedByCodeTeleportsTheBodyKeepingItsVelocity) {
    Rigidbody* rb = physics_test::DynamicSphere({0, 0, 0}, 0.5f, 1.0f, false);
    rb->set_velocity({1, 0, 0});
    Steps(1);
    // The first step had carried the body to x = 0.02. The teleport discards that, and the next
    // step adds 1 * 0.02 from the new place, so x ends at 0.02 and not 0.04.
    rb->transform()->set_position({0, 10, 0});
    EXPECT_EQ(rb->position(), Vector3(0, 10, 0)) << "seen before the step";
    Steps(1);
    EXPECT_NEAR(rb->transform()->position().y, 10.0f, 1e-5f);
    EXPECT_NEAR(rb->transform()->position().x, 0.02f, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, KinematicBodyMovesToItsTargetAndPushesDynamicOnes) {
    auto* pusher = GameObject::Create("pusher");
    pusher->AddComponent<BoxCollider>()->set_size({1, 1, 1});
    Rigidbody* kin = pusher->AddComponent<Rigidbody>();
    kin->set_isKinematic(true);
    Rigidbody* crate = physics_test::DynamicBox({1.2f, 0, 0}, {1, 1, 1}, 1.0f, false);
    // The pusher advances 0.04 per step and ends at x = 1. The boxes start with a gap of 0.2, so
    // they meet around the fifth step. At the end the crate's centre should be near 2, and 1.9
    // leaves room for some overlap.
    for (int i = 1; i <= 25; ++i) {
        kin->MovePosition({0.04f * i, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 1.0f, 1e-5f);
    EXPECT_GT(crate->position().x, 1.9f) << "pushed ahead of the kinematic box";
    EXPECT_GT(crate->velocity().x, 0.5f);
    // Forces do nothing to a kinematic body.
    Vector3 before = kin->velocity();
    kin->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    EXPECT_EQ(kin->velocity(), before);
}

TEST_F(PhysicsTest, CollidersOnChildrenMakeOneCompoundBody) {
    auto* root = GameObject::Create("body");
    auto* left = GameObject::Create("left", root->transform());
    auto* right = GameObject::Create("right", root->transform());
    left->transform()->set_localPosition({-1, 0, 0});
    right->transform()->set_localPosition({1, 0, 0});
    auto* lc = left->AddComponent<BoxCollider>();
    auto* rc = right->AddComponent<BoxCollider>();
    Rigidbody* rb = physics_test::BodyWith(root, 2.0f, false);
    // Moved after the body was made, so the body has to take its pose from the Transform.
    root->transform()->set_position({0, 5, 0});
    EXPECT_EQ(lc->attachedRigidbody(), rb);
    EXPECT_EQ(rc->attachedRigidbody(), rb);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0.0f, 1e-5f);
    // Spin it: both boxes go round with the body, their objects written from the simulation.
    rb->set_angularVelocity({0, 1, 0});
    Steps(50);
    // The distance between the boxes stays 2 at any angle, so the check does not depend on how far
    // the body has turned.
    EXPECT_NEAR(Vector3::Distance(left->transform()->position(), right->transform()->position()), 2.0f,
                1e-4f);
    EXPECT_NEAR(lc->bounds().center.x, left->transform()->position().x, 1e-4f);
    // Without its body the colliders are static where they are.
    Object::DestroyImmediate(rb);
    EXPECT_EQ(lc->attachedRigidbody(), nullptr);
    // Finding something here proves that the collider stayed in the world at its last pose instead
    // of leaving with the body.
    EXPECT_TRUE(Physics::CheckSphere(left->transform()->position(), 0.1f));
}

TEST_F(PhysicsTest, ACentredColliderPutsTheCentreOfMassOnItsCentre) {
    auto* go = GameObject::Create("capsule");
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->set_center({0, 0.5f, 0});
    Rigidbody* rb = physics_test::BodyWith(go, 1.0f, false);
    // The body sits at the origin, so the world centre of mass equals the collider's centre. An
    // explicit centre of mass then replaces the derived one.
    EXPECT_EQ(rb->worldCenterOfMass(), Vector3(0, 0.5f, 0));
    rb->set_centerOfMass({0, -1, 0});
    EXPECT_EQ(rb->worldCenterOfMass(), Vector3(0, -1, 0));
    EXPECT_EQ(rb->position(), Vector3::zero()) << "the body's position stays its Transform's";
}

TEST_F(PhysicsTest, ConvexMeshOnADynamicBodyRestsOnTheFloor) {
    physics_test::StaticBox({0, -0.5f, 0}, {10, 1, 10});
    auto* go = GameObject::Create("cube");
    go->transform()->set_position({0, 2, 0});
    std::vector<Vector3> v;
    // The bits of i choose the signs of x, y and z, which gives the eight corners of a unit cube.
    // For example i = 5 is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        v.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    go->AddComponent<MeshCollider>()->SetMesh(v, {0, 1, 2});  // the hull uses the points, not the faces
    physics_test::BodyWith(go, 1.0f);
    Steps(150);
    EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, SleepWakeAndForcesWake) {
    physics_test::StaticBox({0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* rb = physics_test::DynamicBox({0, 0.5f, 0}, {1, 1, 1});
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    // The box already touches the floor, so neither gravity nor that contact may wake it during
    // these steps.
    Steps(5);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    // Checked before any step: the push itself wakes the body.
    EXPECT_FALSE(rb->IsSleeping());
    Steps(300);
    EXPECT_TRUE(rb->IsSleeping()) << "comes to rest and sleeps by itself";
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(PhysicsTest, SettingsMadeBeforeActivationApplyWhenTheBodyEnters) {
    auto* go = GameObject::Create("late");
    go->SetActive(false);
    go->AddComponent<SphereCollider>();
    Rigidbody* rb = go->AddComponent<Rigidbody>();
    rb->set_useGravity(false);
    // The body is not in the world yet, so the component has to keep this velocity and hand it
    // over on activation. Fifty steps at speed 3 then cover 3 units.
    rb->set_velocity({0, 0, 3});
    EXPECT_EQ(Physics::bodyCount(), 0);
    go->SetActive(true);
    EXPECT_EQ(Physics::bodyCount(), 1);
    Steps(50);
    EXPECT_NEAR(go->transform()->position().z, 3.0f, 1e-3f);
}

TEST_F(PhysicsTest, UnloadingTheSceneEmptiesTheWorld) {
    physics_test::StaticBox({0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* a = physics_test::DynamicSphere({0, 1, 0}, 0.5f);
    Rigidbody* b = physics_test::DynamicSphere({0, 3, 0}, 0.5f);
    auto* j = b->gameObject()->AddComponent<FixedJoint>();
    j->set_connectedBody(a);
    Steps(3);
    // The static floor is not counted as a body, only as a collider.
    EXPECT_EQ(Physics::bodyCount(), 2);
    EXPECT_EQ(Physics::jointCount(), 1);
    SceneManager::UnloadAll();
    EXPECT_EQ(Physics::bodyCount(), 0);
    EXPECT_EQ(Physics::colliderCount(), 0);
    EXPECT_EQ(Physics::jointCount(), 0);
    Steps(2);  // and the loop carries on without a world
}

}  // namespace
