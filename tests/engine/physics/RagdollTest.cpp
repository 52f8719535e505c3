/*
 * Builds a jointed figure out of capsules, drops it on a floor and then throws it, checking after
 * both phases that it settles and holds together. BuildRagdoll creates parents before children and
 * returns the bodies with the pelvis first, an order the test relies on when it uses bones[0].
 * ExpectAtRestAndWhole compares each child's local position with the one it was built with, so a
 * joint that gives way shows up as a distance.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsFixture.hpp"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

struct Bone {
    Rigidbody* body;
    Vector3 restLocal;  // where the joint holds it in its parent
};

// Ten capsules in a nested skeleton, each joined to its parent at its own origin.
std::vector<Bone> BuildRagdoll(Vector3 at) {
    std::vector<Bone> bones;
    auto bone = [&bones](const char* name, Transform* parent, Vector3 local, int dir, float radius,
                         float length, float mass, Vector3 twist) {
        auto* go = GameObject::Create(name, parent);
        go->transform()->set_localPosition(local);
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->set_direction(dir);
        cap->set_radius(radius);
        cap->set_height(length);
        Vector3 c;
        // The capsule starts at the joint and runs the way the twist axis points. A thigh has
        // twist y -1 and length 0.45, so its centre is at -0.225 and it hangs below the hip.
        c[dir] = (twist[dir] < 0 ? -0.5f : 0.5f) * length;
        cap->set_center(parent ? c : Vector3());
        auto* rb = go->AddComponent<Rigidbody>();
        rb->set_mass(mass);
        if (parent) {
            auto* j = go->AddComponent<CharacterJoint>();
            // The parent's Rigidbody must already exist here, which is why bones are built from
            // the pelvis outwards.
            j->set_connectedBody(parent->GetComponent<Rigidbody>());
            j->set_axis(twist);
            // The swing axis must not be parallel to the twist: bones along y take x, bones along
            // x take y.
            j->set_swingAxis(dir == 1 ? Vector3::right() : Vector3::up());
        }
        bones.push_back({rb, local});
        return go->transform();
    };
    Transform* pelvis = bone("pelvis", nullptr, at, 0, 0.15f, 0.4f, 10, {1, 0, 0});
    Transform* chest = bone("chest", pelvis, {0, 0.2f, 0}, 1, 0.15f, 0.5f, 10, {0, 1, 0});
    bone("head", chest, {0, 0.55f, 0}, 1, 0.12f, 0.3f, 4, {0, 1, 0});
    // Three central bones and four on each side make eleven bodies. Only the pelvis lacks a joint,
    // hence the test's count of size minus one.
    for (float side : {-1.0f, 1.0f}) {
        Transform* upper = bone("upperArm", chest, {0.25f * side, 0.4f, 0}, 0, 0.06f, 0.3f, 2, {side, 0, 0});
        bone("lowerArm", upper, {0.32f * side, 0, 0}, 0, 0.05f, 0.3f, 1.5f, {side, 0, 0});
        Transform* thigh = bone("thigh", pelvis, {0.1f * side, -0.1f, 0}, 1, 0.08f, 0.45f, 6, {0, -1, 0});
        bone("shin", thigh, {0, -0.47f, 0}, 1, 0.07f, 0.45f, 4, {0, -1, 0});
    }
    return bones;
}

void ExpectAtRestAndWhole(const std::vector<Bone>& bones, const char* when) {
    for (const Bone& b : bones) {
        Transform* t = b.body->transform();
        Vector3 p = t->position();
        // A height of positive infinity would pass the floor check below, so finiteness is tested
        // on its own.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << when;
        EXPECT_GT(p.y, -0.05f) << when << ": " << t->gameObject()->name << " is under the floor";
        EXPECT_LT(b.body->velocity().magnitude(), 0.3f)
            << when << ": " << t->gameObject()->name << " still moving";
        EXPECT_LT(std::fabs(p.x) + std::fabs(p.z), 60.0f)
            << when << ": " << t->gameObject()->name << " flew off";
        // The pelvis has no parent and its restLocal is just the drop point, so it is not
        // compared.
        if (t->parent()) {
            EXPECT_LT(Vector3::Distance(t->localPosition(), b.restLocal), 0.05f)
                << when << ": the joint of " << t->gameObject()->name << " came apart";
        }
    }
}

TEST_F(PhysicsTest, RagdollFallsAndRestsWithoutComingApart) {
    physics_test::StaticBox({0, -0.5f, 0}, {100, 1, 100});
    std::vector<Bone> bones = BuildRagdoll({0, 1.5f, 0});
    Steps(1);
    ASSERT_EQ(Physics::jointCount(), static_cast<int>(bones.size()) - 1);
    Steps(300);
    EXPECT_LT(bones[0].body->position().y, 0.5f) << "it fell";
    ExpectAtRestAndWhole(bones, "dropped");

    // Knocked out like a punched rider: a forward throw, an explosion from below and behind, a spin.
    Random::InitState(7);
    // The fixed seed repeats the same throw, and braced initialisers draw their numbers left to
    // right. Changing the order of the bones changes what each one receives.
    for (const Bone& b : bones) {
        b.body->AddForce({0, 0, 12}, ForceMode::VelocityChange);
        // No step runs inside the loop, so the pelvis has not moved yet and all bones get the same
        // explosion centre.
        b.body->AddExplosionForce(Random::Range(8.0f, 12.0f),
                                  bones[0].body->position() + Vector3(0.3f, -0.7f, -0.5f), 6.0f, 1.0f,
                                  ForceMode::VelocityChange);
        b.body->AddTorque(
            {Random::Range(-90.0f, 90.0f), Random::Range(-90.0f, 90.0f), Random::Range(-90.0f, 90.0f)},
            ForceMode::VelocityChange);
    }
    Steps(400);
    EXPECT_GT(bones[0].body->position().z, 2.0f) << "it was thrown";
    ExpectAtRestAndWhole(bones, "thrown");
}

}  // namespace
