// Particle simulation, stepped by the real frame (no GPU needed).
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class ParticleSystemTest : public testing_support::EngineTest {
protected:
    // Makes a silent system: no start by itself, no emission over time, particles that outlive the
    // test and a fixed seed. Each test then turns on only what it measures, which keeps the
    // particle counts exact.
    ParticleSystem* Make(Transform* parent = nullptr) {
        GameObject* go = GameObject::Create("Effect", parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.startLifetime = 100;
        ps->emission.rateOverTime = 0;
        ps->useAutoRandomSeed = false;
        return ps;
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndInItsBursts) {
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = 10;
    // The burst comes at 0.5 s with 20 particles, in 2 cycles 0.5 s apart, on top of one particle
    // per 0.1 s frame.
    ps->emission.SetBursts({{0.5f, 20.0f, 2, 0.5f}});
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    Frames(4, 0.1);
    EXPECT_EQ(ps->particleCount(), 4);
    Frames(1, 0.1);  // t = 0.5: the first burst
    // 5 from the rate and 20 from the burst.
    EXPECT_EQ(ps->particleCount(), 25);
    Frames(5, 0.1);  // t = 1.0: the second and last cycle
    // 10 from the rate and 40 from both cycles; the next five frames add only 5, so no third cycle
    // fires.
    EXPECT_EQ(ps->particleCount(), 50);
    Frames(5, 0.1);
    EXPECT_EQ(ps->particleCount(), 55);
}

TEST_F(ParticleSystemTest, OneShotFinishesWhenItsParticlesAreGone) {
    ParticleSystem* ps = Make();
    ps->main.loop = false;
    ps->main.duration = 1;
    ps->main.startLifetime = 0.45f;
    ps->emission.rateOverTime = 10;
    ps->Play();
    Frames(10, 0.1);
    // Ten frames use up the duration of 1 s, which ends emission. Particles born near the end live
    // 0.45 s more, so five further frames outlast them.
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "still showing its last particles";
    Frames(5, 0.1);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOutAndClearRemovesThem) {
    ParticleSystem* ps = Make();
    ps->main.startLifetime = 0.5f;
    ps->emission.rateOverTime = 20;
    ps->Play();
    Frames(3, 0.1);
    ps->Stop();
    // An explicit Stop ends isPlaying at once even though particles remain, unlike a one-shot
    // running out; IsAlive is what reports them.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 6);
    EXPECT_TRUE(ps->IsAlive());
    Frames(1, 0.1);
    // At 0.4 s the oldest particle is still short of its 0.5 s lifetime, so none has gone and the
    // 6 (20 * 0.3) are unchanged.
    EXPECT_EQ(ps->particleCount(), 6) << "no new ones after Stop";
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    ps->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, ChildSystemsPlayAndStopWithTheirParent) {
    ParticleSystem* parent = Make();
    ParticleSystem* child = Make(parent->transform());
    ParticleSystem* grandChild = Make(child->transform());
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    EXPECT_TRUE(grandChild->isPlaying());
    // Passing false stops this system alone; the default also reaches all levels below, even
    // though the parent has already stopped by the second call.
    parent->Stop(false);
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_TRUE(child->isPlaying());
    parent->Stop();
    EXPECT_FALSE(grandChild->isPlaying());
    child->Play(false);
    // By default IsAlive includes the children, so the playing child keeps the parent alive; asked
    // about itself alone, the parent is not.
    EXPECT_TRUE(parent->IsAlive());
    EXPECT_FALSE(parent->IsAlive(false));
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWhenTheObjectBecomesActive) {
    GameObject* go = GameObject::Create("Splash");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    Frames(1);
    EXPECT_FALSE(ps->isPlaying());
    go->SetActive(true);
    Frames(12);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    go->SetActive(false);
    // Deactivating the object removes its particles immediately, without waiting for a frame.
    EXPECT_EQ(ps->particleCount(), 0);
    // Turned off right after it was added: it never starts.
    auto* quiet = GameObject::Create("Quiet")->AddComponent<ParticleSystem>();
    // The flag is set after AddComponent but before the first frame, so starting must wait for
    // that frame. Make() depends on this too.
    quiet->main.playOnAwake = false;
    Frames(1);
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(ParticleSystemTest, GravityAndSpeedFollowTheClock) {
    ParticleSystem* ps = Make();
    ps->main.startSpeed = 0;
    ps->main.gravityModifier = 1;
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    // Without a shape the particle starts at the emitter's origin, so its y is exactly the
    // distance fallen.
    ps->shape.enabled = false;
    ps->Emit(1);
    Frames(10, 0.1);
    float fallen = ps->particles()[0].position.y;
    // Speed is updated before position, so ten steps of 0.1 s add up to 9.81 * 0.01 * (1 + 2 + ...
    // + 10) = 9.81 * 0.55, not the 0.5 of the exact formula.
    EXPECT_NEAR(fallen, -9.81f * 0.55f, 0.01f);
    Time::set_timeScale(0);
    Frames(10, 0.1);
    EXPECT_FLOAT_EQ(ps->particles()[0].position.y, fallen) << "game time stopped";
    ps->main.useUnscaledTime = true;
    Frames(1, 0.1);
    EXPECT_LT(ps->particles()[0].position.y, fallen);
    // The time scale is global, so it is put back for whatever runs next.
    Time::set_timeScale(1);
}

TEST_F(ParticleSystemTest, ShapesEmitFromTheEmitterAndRespectMaxParticles) {
    ParticleSystem* ps = Make();
    ps->transform()->set_position({10, 0, 0});
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->main.maxParticles = 50;
    ps->main.startSpeed = 1;
    ps->shape.shapeType = ParticleSystem::ShapeType::Sphere;
    ps->shape.radius = 2;
    ps->Emit(80);
    // 80 are asked for and the limit of 50 wins. The assert also keeps the loop below from passing
    // on an empty list.
    ASSERT_EQ(ps->particleCount(), 50);
    for (const auto& p : ps->particles()) {
        EXPECT_LE(Vector3::Distance(p.position, {10, 0, 0}), 2.0f + 1e-4f);
        EXPECT_NEAR(p.velocity.magnitude(), 1.0f, 1e-4f);
    }
    // The system is full, so without this Emit(30) would have no room and the old sphere
    // velocities would be checked against the cone.
    ps->Clear();
    ps->shape.shapeType = ParticleSystem::ShapeType::Cone;
    ps->shape.angle = 20;
    // With radius 0 all particles leave from one point within 20 degrees of +z. At speed 1,
    // velocity.z is the cosine of that angle; the extra half degree allows for rounding.
    ps->shape.radius = 0;
    ps->Emit(30);
    for (const auto& p : ps->particles())
        EXPECT_GT(p.velocity.z, std::cos(20.5f * Mathf::Deg2Rad));
}

TEST_F(ParticleSystemTest, ASeedRepeatsTheEffect) {
    auto run = [this] {
        ParticleSystem* ps = Make();
        // The seed is set before anything is emitted, so both runs draw the same random numbers
        // for speed and direction.
        ps->randomSeed = 42;
        ps->main.startSpeed = ParticleSystem::MinMaxCurve(1, 5);
        ps->shape.shapeType = ParticleSystem::ShapeType::Sphere;
        ps->Emit(5);
        std::vector<Vector3> v;
        for (const auto& p : ps->particles())
            v.push_back(p.velocity);
        // The velocities are already copied, so the system can go at once and the second run
        // starts without it.
        Object::DestroyImmediate(ps->gameObject());
        return v;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
