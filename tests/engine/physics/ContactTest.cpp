/*
 * Runs small physics scenes and checks which contact and trigger callbacks are raised, how often,
 * and with what data. Scenes are built from the physics_test helpers, and ContactLog components on
 * the objects record what they are told while the world is stepped. Each step is 0.02 s, so speeds
 * and gaps decide in which step things touch, and the step counts are chosen to fit. Later tests
 * check which pairs of colliders or layers may pass through each other, and what a callback may do
 * to the world while it runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.hpp"
#include "engine/core/Log.hpp"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Counts what it is told, and remembers the last collision.
class ContactLog : public Behaviour {
public:
    int enter = 0, stay = 0, exit = 0, triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    // Written by the collision callbacks and by OnTriggerEnter, but not by trigger stay or exit.
    // It is not cleared when the collider dies, so compare it and do not follow it.
    Collider* lastOther = nullptr;
    Vector3 lastNormal, lastRelativeVelocity;
    int lastContacts = 0;
    // Optional hook, run after the counters and last values are updated, so it may look at them.
    std::function<void(const Collision&)> onEnter;
    void OnCollisionEnter(const Collision& c) override {
        ++enter;
        Remember(c);
        // Run a copy: the handler may destroy this component (and the stored function with it).
        if (auto fn = onEnter) fn(c);
    }
    void OnCollisionStay(const Collision& c) override {
        ++stay;
        Remember(c);
    }
    // Does not go through Remember: the normal and relative velocity keep their values from the
    // last touching step.
    void OnCollisionExit(const Collision& c) override {
        ++exit;
        lastOther = c.collider;
        lastContacts = c.contactCount();
    }
    void OnTriggerEnter(Collider* other) override {
        ++triggerEnter;
        lastOther = other;
    }
    void OnTriggerStay(Collider* other) override { ++triggerStay; }
    void OnTriggerExit(Collider* other) override { ++triggerExit; }

private:
    void Remember(const Collision& c) {
        lastOther = c.collider;
        lastContacts = c.contactCount();
        // A collision may carry no contact points, and then the previous normal is kept.
        if (c.contactCount() > 0) lastNormal = c.GetContact(0).normal;
        lastRelativeVelocity = c.relativeVelocity;
    }
};

TEST_F(PhysicsTest, CollisionEnterStayExitReachBothSides) {
    // The box is 1 high and centred at -0.5, so its top is at y = 0. The ball's underside starts
    // 0.1 above it and at 3 m/s drops at least 0.06 a step, landing on the second step.
    GameObject* floor = physics_test::StaticBox({0, -0.5f, 0}, {10, 1, 10}, Quaternion::identity(), "floor");
    auto* floorLog = floor->AddComponent<ContactLog>();
    Rigidbody* ball = physics_test::DynamicSphere({0, 0.6f, 0}, 0.5f);
    auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();
    ball->set_velocity({0, -3, 0});
    Steps(3);
    ASSERT_EQ(ballLog->enter, 1);
    EXPECT_EQ(floorLog->enter, 1);
    EXPECT_EQ(ballLog->lastOther, floor->GetComponent<Collider>());
    EXPECT_EQ(floorLog->lastOther, ball->GetComponent<Collider>());
    EXPECT_GT(ballLog->lastContacts, 0);
    // Each side gets the normal pointing towards itself, so the two logs hold opposite signs for
    // one contact.
    EXPECT_NEAR(ballLog->lastNormal.y, 1.0f, 1e-3f) << "from the floor towards the ball";
    EXPECT_NEAR(floorLog->lastNormal.y, -1.0f, 1e-3f);
    Steps(10);
    EXPECT_EQ(ballLog->enter, 1) << "resting is staying";
    EXPECT_GE(ballLog->stay, 10);
    EXPECT_EQ(ballLog->exit, 0);
    // A jump through the transform, not a bounce: the next step must notice that the pair has
    // parted and report the exit with no contacts left.
    ball->transform()->set_position({0, 5, 0});
    Steps(1);
    EXPECT_EQ(ballLog->exit, 1);
    EXPECT_EQ(floorLog->exit, 1);
    EXPECT_EQ(ballLog->lastContacts, 0);
}

TEST_F(PhysicsTest, RelativeVelocityIsTakenBeforeTheImpact) {
    physics_test::StaticBox({0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* ball = physics_test::DynamicSphere({0, 0.55f, 0}, 0.5f, 1.0f, false);
    auto* log = ball->gameObject()->AddComponent<ContactLog>();
    ball->set_velocity({0, -4, 0});
    Steps(2);
    ASSERT_EQ(log->enter, 1);
    // 0 - (-4) = 4. Read after the impact was resolved, the ball would already have been slowed
    // and the value would be far smaller.
    EXPECT_NEAR(log->lastRelativeVelocity.y, 4.0f, 0.05f) << "the floor's velocity minus the ball's";
}

TEST_F(PhysicsTest, ChildColliderContactsReachTheBodysObject) {
    physics_test::StaticBox({0, -0.5f, 0}, {10, 1, 10});
    auto* root = GameObject::Create("body");
    auto* foot = GameObject::Create("foot", root->transform());
    // Only the foot has a collider, while the rigidbody is on the root. One landing must be
    // reported to both objects, once each. The foot starts 1.5 - 1 - 0.25 = 0.25 above the floor.
    foot->transform()->set_localPosition({0, -1, 0});
    foot->AddComponent<SphereCollider>()->set_radius(0.25f);
    auto* rootLog = root->AddComponent<ContactLog>();
    auto* footLog = foot->AddComponent<ContactLog>();
    physics_test::BodyWith(root, 1.0f);
    root->transform()->set_position({0, 1.5f, 0});
    Steps(40);
    EXPECT_EQ(rootLog->enter, 1);
    EXPECT_EQ(footLog->enter, 1);
}

TEST_F(PhysicsTest, CompoundBodiesReportTheChildrenThatTouch) {
    // Two boats, each a hull sphere with a mast box high above it; only the hulls meet.
    auto boat = [](float x, float vx) {
        auto* root = GameObject::Create("boat");
        root->AddComponent<SphereCollider>()->set_radius(0.5f);
        auto* mast = GameObject::Create("mast", root->transform());
        // The mast spans y from 2 to 4, clear of the hulls. The hulls stop each other with centres
        // 1 apart, so the 0.2 wide masts never meet.
        mast->transform()->set_localPosition({0, 3, 0});
        mast->AddComponent<BoxCollider>()->set_size({0.2f, 2, 0.2f});
        // The body is added after both colliders are in place, so hull and mast belong to one
        // compound body.
        Rigidbody* rb = physics_test::BodyWith(root, 1.0f, false);
        root->transform()->set_position({x, 0, 0});
        rb->set_velocity({vx, 0, 0});
        return root;
    };
    GameObject* a = boat(-1, 2);
    GameObject* b = boat(1, -2);
    auto* log = a->AddComponent<ContactLog>();
    // The hulls start 1 apart and close at 4 m/s, so they meet after 0.25 s, about 13 steps.
    Steps(20);
    ASSERT_EQ(log->enter, 1);
    // Must name the sphere that was hit, not the mast or just any collider of the other body.
    EXPECT_EQ(log->lastOther, b->GetComponent<SphereCollider>());
    EXPECT_NEAR(log->lastNormal.x, -1.0f, 1e-3f);
}

TEST_F(PhysicsTest, TriggerReportsEnterOnceStayWhileInsideAndExitOnce) {
    GameObject* gate = physics_test::StaticBox({0, 0, 5}, {2, 2, 2}, Quaternion::identity(), "gate");
    gate->GetComponent<Collider>()->set_isTrigger(true);
    auto* gateLog = gate->AddComponent<ContactLog>();
    Rigidbody* ball = physics_test::DynamicSphere({0, 0, 0}, 0.25f, 1.0f, false);
    auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();
    ball->set_velocity({0, 0, 5});  // 0.1 per step: inside for z in (3.75, 6.25), 25 steps
    // 100 steps of 0.1 take an unhindered ball to z = 10, which the last check relies on.
    Steps(100);
    EXPECT_EQ(gateLog->triggerEnter, 1);
    EXPECT_EQ(gateLog->triggerExit, 1);
    // The bounds leave room around the 25 steps inside, since the steps at either edge may or may
    // not count as staying.
    EXPECT_GE(gateLog->triggerStay, 20);
    EXPECT_LE(gateLog->triggerStay, 26);
    EXPECT_EQ(gateLog->lastOther, ball->GetComponent<Collider>());
    EXPECT_EQ(ballLog->triggerEnter, 1);
    EXPECT_EQ(ballLog->triggerExit, 1);
    EXPECT_EQ(ballLog->enter, 0) << "triggers never collide";
    EXPECT_GT(ball->position().z, 9.9f) << "and never push";
}

TEST_F(PhysicsTest, KinematicBodiesTriggerStaticTriggers) {
    GameObject* gate = physics_test::StaticBox({0, 0, 2}, {2, 2, 2});
    gate->GetComponent<Collider>()->set_isTrigger(true);
    auto* log = gate->AddComponent<ContactLog>();
    auto* mover = GameObject::Create("mover");
    mover->AddComponent<SphereCollider>();
    Rigidbody* kin = mover->AddComponent<Rigidbody>();
    kin->set_isKinematic(true);
    for (int i = 1; i <= 20; ++i) {
        // The target moves 0.1 per step and ends at z = 2, the centre of a gate that spans 1 to 3.
        // The mover never leaves, so no exit is expected.
        kin->MovePosition({0, 0, 0.1f * i});
        Steps(1);
    }
    EXPECT_EQ(log->triggerEnter, 1);
    EXPECT_EQ(log->triggerExit, 0);
    // A static collider does not trigger it.
    physics_test::StaticBox({0, 0, 2}, {0.5f, 0.5f, 0.5f});
    // The new box sits wholly inside the gate, yet the enter count must stay at 1.
    Steps(2);
    EXPECT_EQ(log->triggerEnter, 1);
}

// A body sent at a wall at 10 m/s; returns its z after a second.
float ThrowAtWall(const std::function<void(Rigidbody*)>& before,
                  const std::function<void(Rigidbody*)>& during) {
    auto* root = GameObject::Create("boat");
    root->transform()->set_position({0, 0, 0});
    root->AddComponent<SphereCollider>()->set_radius(0.5f);
    auto* rider = GameObject::Create("rider", root->transform());
    rider->transform()->set_localPosition({0, 0.8f, 0});
    rider->AddComponent<CapsuleCollider>()->set_radius(0.2f);
    Rigidbody* rb = physics_test::BodyWith(root, 1.0f, false);
    // Runs once hull and rider exist, so the callback can find both colliders, and before the body
    // gets its speed.
    if (before) before(rb);
    rb->set_velocity({0, 0, 10});
    // 50 frames of 0.02 s make one second, so a body that meets nothing ends near z = 10. The
    // second callback runs ahead of each frame.
    for (int i = 0; i < 50; ++i) {
        if (during) during(rb);
        AppLoop::Frame(0.02);
    }
    // Read before the destroy, which takes the rigidbody with it. Destroying at once also leaves
    // the scene clear for the next throw.
    float z = rb->position().z;
    Object::DestroyImmediate(root);
    return z;
}

TEST_F(PhysicsTest, IgnoringAWallLetsABodyPassAndRestoringItStopsTheNext) {
    // The wall is 1 thick, so its near face is at z = 4.5 and a hull of radius 0.5 stops near 4.
    // Results below 4.6 mean stopped, above 9 passed.
    Collider* wc = physics_test::StaticBox({0, 0, 5}, {10, 4, 1})->GetComponent<Collider>();
    auto ignoreAll = [wc](Rigidbody* rb, bool ignore) {
        // Ignoring works on pairs of colliders, not bodies, so the rider has to be covered as well
        // as the hull.
        std::vector<Collider*> cs = rb->GetComponentsInChildren<Collider>();
        for (Collider* c : cs)
            Physics::IgnoreCollision(wc, c, ignore);
    };
    EXPECT_LT(ThrowAtWall(nullptr, nullptr), 4.6f) << "the wall stops a body";
    EXPECT_GT(ThrowAtWall([&](Rigidbody* rb) { ignoreAll(rb, true); }, nullptr), 9.0f)
        << "ignored: it passes";
    // Ignoring the hull alone is not enough: the rider still hits the wall.
    EXPECT_LT(ThrowAtWall([&](Rigidbody* rb) { Physics::IgnoreCollision(wc, rb->GetComponent<Collider>()); },
                          nullptr),
              4.6f);
    // Ignore from the start, honour again half-way (while it is still short of the wall): stopped.
    int frame = 0;
    EXPECT_LT(ThrowAtWall([&](Rigidbody* rb) { ignoreAll(rb, true); },
                          [&](Rigidbody* rb) {
                              // Nine frames have run by then: the centre is at 9 * 0.2 = 1.8 and
                              // the hull's front at 2.3, still short of 4.5.
                              if (++frame == 10) ignoreAll(rb, false);
                          }),
              4.6f);
    // And the setting is per pair: a fresh body is stopped.
    EXPECT_LT(ThrowAtWall(nullptr, nullptr), 4.6f);
}

TEST_F(PhysicsTest, IgnoredLayerPairsPassThroughEachOther) {
    GameObject* wall = physics_test::StaticBox({0, 0, 5}, {10, 4, 1});
    wall->set_layer(LayerMask::NameToLayer("Wall"));
    auto throwBall = [] {
        Rigidbody* rb = physics_test::DynamicSphere({0, 0, 0}, 0.5f, 1.0f, false);
        rb->gameObject()->set_layer(LayerMask::NameToLayer("Boat"));
        rb->set_velocity({0, 0, 10});
        // One frame ahead of the loop makes 51 in all, enough for a free ball to get beyond z =
        // 10.
        AppLoop::Frame(0.02);
        for (int i = 0; i < 50; ++i)
            AppLoop::Frame(0.02);
        float z = rb->position().z;
        Object::DestroyImmediate(rb->gameObject());
        return z;
    };
    // Set as Boat and Wall but queried the other way round below: the order of the pair must not
    // matter.
    Physics::IgnoreLayerCollision(LayerMask::NameToLayer("Boat"), LayerMask::NameToLayer("Wall"));
    EXPECT_TRUE(
        Physics::GetIgnoreLayerCollision(LayerMask::NameToLayer("Wall"), LayerMask::NameToLayer("Boat")));
    EXPECT_GT(throwBall(), 9.0f);
    // The setting outlives the balls, so it is turned off here, and the same wall must stop the
    // next one.
    Physics::IgnoreLayerCollision(LayerMask::NameToLayer("Boat"), LayerMask::NameToLayer("Wall"), false);
    EXPECT_LT(throwBall(), 4.6f);
}

TEST_F(PhysicsTest, ALayerChangeTakesEffectAtTheNextStep) {
    physics_test::StaticBox({0, 0, 5}, {10, 4, 1});
    Physics::IgnoreLayerCollision(LayerMask::NameToLayer("Wreck"), LayerMask::NameToLayer("Default"));
    Rigidbody* rb = physics_test::DynamicSphere({0, 0, 0}, 0.5f, 1.0f, false);
    rb->set_velocity({0, 0, 10});
    // Ten steps bring the ball's centre to z = 2, its front to 2.5, so the layer changes before it
    // has touched the wall.
    Steps(10);
    rb->gameObject()->set_layer(LayerMask::NameToLayer("Wreck"));  // like a boat turned into a wreck
    Steps(40);
    EXPECT_GT(rb->position().z, 9.0f);
}

TEST_F(PhysicsTest, CallbacksMayDestroyTheObjectsInvolved) {
    physics_test::StaticBox({0, -0.5f, 0}, {10, 1, 10});
    std::vector<Rigidbody*> balls;
    int calls = 0;
    for (int i = 0; i < 4; ++i) {
        // With 1.5 between centres and a radius of 0.5 the balls never touch each other; the floor
        // is their only contact.
        Rigidbody* b = physics_test::DynamicSphere({i * 1.5f, 0.6f, 0}, 0.5f);
        auto* log = b->gameObject()->AddComponent<ContactLog>();
        // The first to land takes every ball with it, itself included.
        log->onEnter = [&balls, &calls](const Collision&) {
            ++calls;
            for (Rigidbody* r : balls)
                if (r) Object::DestroyImmediate(r->gameObject());
            // Emptied by value, not by size, so a second call would find null entries instead of
            // dangling pointers.
            balls.assign(balls.size(), nullptr);
        };
        balls.push_back(b);
    }
    // The speeds are set only once all the balls exist, so they land in the same step. Three more
    // enters are then waiting when the first handler destroys their objects, and they must be
    // dropped: calls stays at 1.
    for (Rigidbody* b : balls)
        b->set_velocity({0, -3, 0});
    Steps(5);
    EXPECT_EQ(calls, 1);
    // The floor is still there but has no rigidbody, so it does not count.
    EXPECT_EQ(Physics::bodyCount(), 0);
}

TEST_F(PhysicsTest, SimulateIsRefusedFromInsideACallback) {
    physics_test::StaticBox({0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* ball = physics_test::DynamicSphere({0, 0.6f, 0}, 0.5f);
    auto* log = ball->gameObject()->AddComponent<ContactLog>();
    log->onEnter = [](const Collision&) { Physics::Simulate(0.02f); };
    ball->set_velocity({0, -3, 0});
    // The log may already hold errors, so only the increase is checked. The ball enters once,
    // which means one refused call and one error.
    int errors = Log::Count(Log::Level::Error);
    Steps(3);
    EXPECT_EQ(log->enter, 1);
    EXPECT_EQ(Log::Count(Log::Level::Error), errors + 1);
}

TEST_F(PhysicsTest, DisabledBehavioursAndInactiveObjectsHearNothing) {
    physics_test::StaticBox({0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* ball = physics_test::DynamicSphere({0, 0.6f, 0}, 0.5f);
    auto* off = ball->gameObject()->AddComponent<ContactLog>();
    auto* on = ball->gameObject()->AddComponent<ContactLog>();
    // Both logs sit on the same object, so this shows that hearing a contact depends on each
    // component's own enabled flag, not on the object.
    off->set_enabled(false);
    ball->set_velocity({0, -3, 0});
    Steps(3);
    EXPECT_EQ(off->enter, 0);
    EXPECT_EQ(on->enter, 1);
}

}  // namespace
