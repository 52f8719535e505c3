/*
 * Plays one random scene twice from the same seed and requires the same end state bit for bit,
 * then once from another seed and requires a different one. RunScene empties the world, seeds the
 * shared Random stream, builds the scene, steps it and hashes its bodies. The scene builder,
 * Driver's steering and Bumper's knocks all draw from that one stream, so a change in the order of
 * callbacks shifts the later draws and ends up in the hash.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "PhysicsFixture.hpp"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Drives a boat-like body the way the race does: a velocity change along +z each step, random steering.
class Driver : public Behaviour {
public:
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        rb->AddForce({Random::Range(-1.0f, 1.0f), 0, 0.4f}, ForceMode::VelocityChange);
    }
};

// Knocks the body it touches, with random strength: contacts feed back into the simulation.
class Bumper : public Behaviour {
public:
    void OnCollisionEnter(const Collision& c) override {
        // A collider without a body, such as the track, gives null here and uses up no random
        // number.
        if (c.rigidbody) c.rigidbody->AddForce({0, Random::Range(1.0f, 3.0f), 0}, ForceMode::VelocityChange);
    }
};

void BuildScene(uint32_t seed) {
    Random::InitState(seed);
    auto* track = GameObject::Create("track");
    auto data = physics_test::HalfPipe(120.0f, 5.0f, 11, 1.5f, 4.0f);
    track->AddComponent<MeshCollider>()->SetMesh(data.vertices, data.triangles);
    for (int i = 0; i < 6; ++i) {
        Rigidbody* boat =
            physics_test::DynamicSphere({Random::Range(-2.0f, 2.0f), -4.0f, 3.0f + 2.5f * i}, 0.5f, 1.0f);
        boat->set_constraints(RigidbodyConstraints::FreezeRotation);
        boat->set_drag(0.5f);
        boat->gameObject()->AddComponent<Driver>();
    }
    for (int i = 0; i < 8; ++i) {
        Vector3 p(Random::Range(-2.0f, 2.0f), Random::Range(-3.0f, 0.0f), Random::Range(5.0f, 30.0f));
        Rigidbody* crate = physics_test::DynamicBox(p, {0.6f, 0.6f, 0.6f}, Random::Range(0.5f, 3.0f));
        crate->transform()->set_rotation(
            Quaternion::Euler(Random::Range(0.0f, 90.0f), Random::Range(0.0f, 90.0f), 0));
        crate->gameObject()->AddComponent<Bumper>();
    }
    // A short chain hanging from the first crate.
    Rigidbody* prev = nullptr;
    // The links sit 0.6 apart (y = 1.0, 0.4, -0.2, -0.8), so an anchor 0.3 above a link's centre
    // is halfway to the link before it.
    for (int i = 0; i < 4; ++i) {
        Rigidbody* link = physics_test::DynamicSphere({0, 1.0f - 0.6f * i, 12}, 0.25f, 0.5f);
        auto* j = link->gameObject()->AddComponent<CharacterJoint>();
        j->set_connectedBody(prev);
        j->set_anchor({0, 0.3f, 0});
        prev = link;
    }
}

uint64_t StateHash() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        uint32_t bits;
        // Takes the exact bits, so a difference in the last place counts, and so does 0 against
        // -0.
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    // The mix depends on order: both runs must list their bodies in the same sequence to agree.
    for (Rigidbody* rb : FindObjectsOfType<Rigidbody>()) {
        Vector3 p = rb->position(), v = rb->velocity(), w = rb->angularVelocity();
        Quaternion q = rb->rotation();
        for (float f : {p.x, p.y, p.z, v.x, v.y, v.z, w.x, w.y, w.z, q.x, q.y, q.z, q.w})
            mix(f);
    }
    return h;
}

uint64_t RunScene(uint32_t seed) {
    SceneManager::UnloadAll();
    BuildScene(seed);
    for (int i = 0; i < 240; ++i)
        AppLoop::Frame(1.0 / 60.0);
    // Hashed before unloading, while the bodies still exist.
    uint64_t h = StateHash();
    SceneManager::UnloadAll();
    return h;
}

TEST_F(PhysicsTest, TheSameSeedGivesTheSameEndState) {
    uint64_t first = RunScene(42);
    uint64_t second = RunScene(42);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, RunScene(43)) << "the hash does follow the state";
}

}  // namespace
