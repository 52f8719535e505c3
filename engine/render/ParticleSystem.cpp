/*
 * Simulates particles on the CPU and rebuilds them as a mesh of quads for drawing. Enabled systems
 * join a shared list, and one late frame hook walks it through StepAll, which starts pending
 * auto-plays and then calls Step to age, move and emit. Play sets up the clock, counters and
 * random generator that Step relies on, while the configuration structs are read afresh at each
 * use. Rendering reads the same particle array: PrepareFrame must have built the mesh before
 * CollectDraws can submit it, and the bounds are cached until the next Step.
 */
#include "engine/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/FrameHooks.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/RenderRegistry.hpp"

namespace engine {
namespace {

// Non-owning pointers to the registered systems. An entry's position equals that system's
// simIndex_, which Register and Unregister keep in step.
std::vector<ParticleSystem*>& Live() {
    static std::vector<ParticleSystem*> v;
    return v;
}

const Vector3 kGravity(0, -9.81f, 0);

// One material instance shared by the systems that keep the default, so editing it in place shows
// in all of them.
std::shared_ptr<Material> DefaultParticleMaterial() {
    static std::shared_ptr<Material> m = Material::Create("Flume/ParticlesAlpha");
    return m;
}

}  // namespace

// Particles and trails step after LateUpdate and its tweens, so they follow where objects ended up.
void EnsureEffectsHook() {
    // Constructors may call this many times; the flag keeps a second hook from stepping everything
    // twice per frame.
    static bool added = false;
    if (added) return;
    added = true;
    FrameHooks::Add(
        FrameHooks::Phase::LateTweens,
        [] {
            ParticleSystem::StepAll();
            TrailRenderer::StepAll();
        },
        1000);
}

ParticleSystem::ParticleSystem() {
    set_sharedMaterial(DefaultParticleMaterial());
    EnsureEffectsHook();
}

// Copies settings but no runtime state, so the copy begins stopped, empty and unregistered, with
// its own mesh to build. simIndex_ in particular must stay -1: a copied index would make
// Unregister erase the source's entry.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Renderer(o),
      main(o.main),
      emission(o.emission),
      shape(o.shape),
      colorOverLifetime(o.colorOverLifetime),
      sizeOverLifetime(o.sizeOverLifetime),
      renderMode(o.renderMode),
      useAutoRandomSeed(o.useAutoRandomSeed),
      randomSeed(o.randomSeed) {}

// The list holds raw pointers, so the entry has to go before the object does. Does nothing if
// OnDisable already removed it.
ParticleSystem::~ParticleSystem() {
    Unregister();
}

void ParticleSystem::Register() {
    if (simIndex_ >= 0) return;
    simIndex_ = static_cast<int>(Live().size());
    Live().push_back(this);
}

void ParticleSystem::Unregister() {
    if (simIndex_ < 0) return;
    auto& l = Live();
    // Erasing keeps the stepping order but shifts later entries down, so their stored indices are
    // rewritten: removing entry 1 of four turns 2 and 3 into 1 and 2.
    l.erase(l.begin() + simIndex_);
    for (size_t i = static_cast<size_t>(simIndex_); i < l.size(); ++i)
        l[i]->simIndex_ = static_cast<int>(i);
    simIndex_ = -1;
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    Register();
    // Started at the next step rather than here, so settings made right after AddComponent or
    // Instantiate (playOnAwake itself, the seed) are the ones it plays with.
    autoPlayPending_ = true;
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    Unregister();
    state_ = State::Stopped;
    emitting_ = false;
    particles_.clear();
}

// Created on first need, so a seed set after construction still counts. Once it exists, a changed
// randomSeed has no effect until Play clears rngReady_.
void ParticleSystem::EnsureRng() {
    if (rngReady_) return;
    rng_ = useAutoRandomSeed ? Random::MakeGenerator() : Rng(randomSeed);
    rngReady_ = true;
}

// Equal constants consume no random number, so turning a constant into a range shifts the later
// draws of a pinned seed. The bounds may come reversed: (5, 2) draws between 2 and 5.
float ParticleSystem::Draw(const MinMaxCurve& c) {
    if (c.constantMin == c.constantMax) return c.constantMax;
    return rng_.Range(std::min(c.constantMin, c.constantMax), std::max(c.constantMin, c.constantMax));
}

// The result contains this system even when the component search leaves it out, so callers can
// loop over it without handling themselves separately.
std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren || !gameObject()) return {this};
    auto all = gameObject()->GetComponentsInChildren<ParticleSystem>(false);
    if (std::find(all.begin(), all.end(), this) == all.end()) all.insert(all.begin(), this);
    return all;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        // Resuming keeps the clock, accumulators and burst counts; the setup below is for a start
        // from Stopped.
        if (ps->state_ == State::Paused) {
            ps->state_ = State::Playing;
            continue;
        }
        if (ps->state_ == State::Playing) continue;
        // Without this, Play followed by Stop before the first step would be undone by the pending
        // auto-play.
        ps->autoPlayPending_ = false;
        // A pinned seed replays the same effect every time it starts.
        if (!ps->useAutoRandomSeed) ps->rngReady_ = false;
        ps->EnsureRng();
        ps->state_ = State::Playing;
        ps->emitting_ = true;
        // A negative clock is the start delay: a delay of 2 starts at -2, and Step emits once it
        // reaches 0.
        ps->time_ = -ps->Draw(ps->main.startDelay);
        ps->emitAccumulator_ = 0;
        ps->distanceAccumulator_ = 0;
        ps->burstCyclesDone_.assign(ps->emission.bursts.size(), 0);
        // Forgets where the emitter last was, so distance covered while stopped doesn't release
        // particles.
        ps->hasLastEmitterPos_ = false;
    }
}

// With StopEmitting the live particles stay, and Step goes on moving and ageing them until they
// die.
void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    for (ParticleSystem* ps : Family(withChildren)) {
        ps->state_ = State::Stopped;
        ps->emitting_ = false;
        if (behavior == StopBehavior::StopEmittingAndClear) ps->particles_.clear();
    }
}

// Pausing applies to playing systems; a stopped one with particles left lets them run out.
void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren))
        if (ps->state_ == State::Playing) ps->state_ = State::Paused;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren))
        ps->particles_.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto* self = const_cast<ParticleSystem*>(this);
    for (ParticleSystem* ps : self->Family(withChildren))
        if (ps->state_ != State::Stopped || !ps->particles_.empty()) return true;
    return false;
}

// Bypasses the clock and accumulators, so scheduled emission is unaffected. The generator may not
// exist yet if the system hasn't played.
void ParticleSystem::Emit(int count) {
    EnsureRng();
    const Transform* t = transform();
    const Matrix4x4 m = t ? t->localToWorldMatrix() : Matrix4x4::identity();
    for (int i = 0; i < count; ++i)
        EmitOne(m, Vector3());
}

// Takes t as simulation seconds, without main.simulationSpeed. Without a restart, a paused system
// doesn't move and a stopped one just ages its particles.
void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    for (ParticleSystem* ps : Family(withChildren)) {
        if (restart) {
            ps->particles_.clear();
            // Play restarts a system from Stopped alone; Playing would be skipped and Paused
            // merely resumed. It is called without children because this loop already visits them.
            ps->state_ = State::Stopped;
            ps->Play(false);
        }
        // Small steps, so bursts and lifetimes resolve as they would frame by frame.
        float left = t;
        // The threshold ends the loop when rounding leaves a tiny remainder.
        while (left > 1e-6f) {
            float dt = std::min(left, 1.0f / 30.0f);
            ps->Step(dt);
            left -= dt;
        }
    }
}

// Builds one particle in the shape's frame, applies the shape's rotation and offset, then converts
// to world space if that is where it simulates. At maxParticles the request is dropped, not
// queued.
void ParticleSystem::EmitOne(const Matrix4x4& emitter, Vector3 emitterOffset) {
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    Vector3 pos, dir(0, 0, 1);
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ShapeType::Sphere:
            case ShapeType::Hemisphere: {
                pos = rng_.insideUnitSphere() * shape.radius;
                if (shape.shapeType == ShapeType::Hemisphere) pos.z = std::abs(pos.z);
                // A point almost at the centre has no usable outward direction, so a random one
                // stands in; for a hemisphere it is then flipped to the +z side.
                dir = pos.sqrMagnitude() > 1e-10f ? pos.normalized() : rng_.onUnitSphere();
                if (shape.shapeType == ShapeType::Hemisphere && dir.z < 0) dir.z = -dir.z;
                break;
            }
            case ShapeType::Cone: {
                Vector2 c = rng_.insideUnitCircle();
                // The sideways lean grows with distance from the axis: at 45 degrees spread is 1,
                // so a rim point heads along (1, 0, 1) and the centre straight along +z. The clamp
                // keeps the tangent finite.
                float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
                pos = Vector3(c.x * shape.radius, c.y * shape.radius, 0);
                if (shape.radius <= 1e-6f) c = rng_.insideUnitCircle();
                dir = Vector3(c.x * spread, c.y * spread, 1.0f).normalized();
                break;
            }
            case ShapeType::Box:
                pos = Vector3((rng_.value() - 0.5f) * shape.scale.x, (rng_.value() - 0.5f) * shape.scale.y,
                              (rng_.value() - 0.5f) * shape.scale.z);
                break;
        }
        if (shape.randomDirectionAmount > 0.0f)
            dir = Vector3::Lerp(dir, rng_.onUnitSphere(), shape.randomDirectionAmount).normalized();
        // Rotation comes before the offset, so shape.position is not itself turned.
        if (shape.rotation.sqrMagnitude() > 0.0f) {
            Quaternion q = Quaternion::Euler(shape.rotation);
            pos = q * pos;
            dir = q * dir;
        }
        pos += shape.position;
    }
    Particle p;
    if (main.simulationSpace == SimulationSpace::World) {
        p.position = emitter.MultiplyPoint3x4(pos) + emitterOffset;
        // Normalised again so the emitter's scale doesn't alter the speed, which comes from
        // startSpeed.
        dir = emitter.MultiplyVector(dir).normalized();
    } else {
        p.position = pos;
    }
    p.velocity = dir * Draw(main.startSpeed);
    // The floor keeps PrepareFrame's division by startLifetime valid.
    p.startLifetime = std::max(1e-3f, Draw(main.startLifetime));
    p.remainingLifetime = p.startLifetime;
    p.startSize = Draw(main.startSize);
    p.rotation = Draw(main.startRotation) * Mathf::Deg2Rad;
    const MinMaxGradient& g = main.startColor;
    // One random value blends every channel, so the result lies on the line between the two
    // colours.
    p.startColor = g.colorMin == g.colorMax ? g.colorMax : Color::Lerp(g.colorMin, g.colorMax, rng_.value());
    particles_.push_back(p);
}

// Existing particles move first and new ones are added after, so a newborn stays at its spawn
// point until the next step.
void ParticleSystem::Step(float dt) {
    if (state_ == State::Paused || dt <= 0.0f) return;
    // Move and age what is alive. Gravity pulls along world down (in local space: the emitter's).
    Vector3 g = kGravity * main.gravityModifier;
    // Local positions turn with the emitter, so world down has to be expressed in its axes.
    if (main.simulationSpace == SimulationSpace::Local && transform())
        g = transform()->InverseTransformDirection(g);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.0f) {
            // Fills the gap with the last particle, which is cheap but changes the order. The
            // index stays put so the moved particle is processed too.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        ++i;
    }

    if (state_ == State::Playing) {
        EnsureRng();
        const Transform* t = transform();
        const Matrix4x4 m = t ? t->localToWorldMatrix() : Matrix4x4::identity();
        const float before = time_;
        time_ += dt;
        if (time_ >= 0.0f && emitting_) {
            // With the clock going from -0.02 to 0.03, a 0.05 step counts as 0.03 of emission.
            const float active = before >= 0.0f ? dt : time_;  // the part of the step after the start delay
            if (emission.enabled) {
                // Fractions carry over between steps: 10 per second at 1/60 s adds about 0.167,
                // giving one particle every sixth step.
                emitAccumulator_ += std::max(0.0f, Draw(emission.rateOverTime)) * std::max(0.0f, active);
                const Vector3 here = t ? t->position() : Vector3();
                if (hasLastEmitterPos_)
                    distanceAccumulator_ += Vector3::Distance(here, lastEmitterPos_) *
                                            std::max(0.0f, Draw(emission.rateOverDistance));
                lastEmitterPos_ = here;
                hasLastEmitterPos_ = true;
                // A hair of tolerance: ten steps of 0.1 s at 10 per second make ten, not nine.
                int n = static_cast<int>(std::floor(emitAccumulator_ + 1e-4f));
                // The tolerance can round 0.99995 up to 1, leaving a slightly negative remainder,
                // hence the clamp.
                emitAccumulator_ = std::max(0.0f, emitAccumulator_ - static_cast<float>(n));
                int d = static_cast<int>(std::floor(distanceAccumulator_ + 1e-4f));
                distanceAccumulator_ = std::max(0.0f, distanceAccumulator_ - static_cast<float>(d));
                for (int k = 0; k < n + d; ++k)
                    EmitOne(m, Vector3());
                // The bursts can be edited during play, and the loop below needs one counter per
                // burst.
                if (burstCyclesDone_.size() != emission.bursts.size())
                    burstCyclesDone_.assign(emission.bursts.size(), 0);
                for (size_t b = 0; b < emission.bursts.size(); ++b) {
                    const Burst& burst = emission.bursts[b];
                    // A positive interval makes the due time advance, so an endless burst still
                    // leaves the loop below.
                    const float interval = std::max(1e-3f, burst.repeatInterval);
                    int& done = burstCyclesDone_[b];
                    // Catches up on every cycle due within this step: three cycles 0.01 apart from
                    // time 0 all fire in a first step of 1/30 s.
                    while ((burst.cycleCount == 0 || done < burst.cycleCount) &&
                           burst.time + done * interval <= time_ &&
                           burst.time + done * interval <= main.duration) {
                        ++done;
                        // The cycle is already counted, so a failed roll uses it up instead of
                        // being retried.
                        if (burst.probability < 1.0f && rng_.value() > burst.probability) continue;
                        int count = static_cast<int>(std::lround(Draw(burst.count)));
                        for (int k = 0; k < count; ++k)
                            EmitOne(m, Vector3());
                    }
                }
            }
            if (time_ >= main.duration) {
                if (main.loop) {
                    // Subtracting keeps the overshoot: 5.02 with a duration of 5 continues at
                    // 0.02. The start delay isn't repeated, and cleared counters let the bursts
                    // fire again.
                    time_ -= main.duration;
                    std::fill(burstCyclesDone_.begin(), burstCyclesDone_.end(), 0);
                } else {
                    emitting_ = false;
                }
            }
        }
        // A one-shot system counts as playing until its last particle has died, not just until
        // emission ends.
        if (!emitting_ && !main.loop && particles_.empty() && time_ >= main.duration) state_ = State::Stopped;
    }

    boundsValid_ = false;
}

void ParticleSystem::StepAll() {
    auto& live = Live();
    for (size_t i = 0; i < live.size(); ++i) {
        ParticleSystem* ps = live[i];
        if (ps->IsDestroyPending()) continue;
        float dt = ps->main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        // Consumed once per enable. Children aren't started from here, since each registered
        // system has its own flag and playOnAwake.
        if (ps->autoPlayPending_) {
            ps->autoPlayPending_ = false;
            if (ps->main.playOnAwake && ps->state_ == State::Stopped) ps->Play(false);
        }
        ps->Step(dt * ps->main.simulationSpeed);
    }
}

// Boxes the particle centres, then grows the box by half the largest size. Returns false and
// leaves out untouched when there are no particles.
bool ParticleSystem::ComputeWorldBounds(Bounds& out) {
    if (particles_.empty()) return false;
    if (!boundsValid_) {
        Vector3 mn = particles_[0].position, mx = mn;
        float maxSize = 0;
        for (const Particle& p : particles_) {
            mn = Vector3::Min(mn, p.position);
            mx = Vector3::Max(mx, p.position);
            maxSize = std::max(maxSize, p.startSize);
        }
        // Size changes linearly over life, so the larger end bounds it; 1 keeps the box from
        // shrinking below the start size.
        if (sizeOverLifetime.enabled)
            maxSize *= std::max({1.0f, sizeOverLifetime.start, sizeOverLifetime.end});
        Bounds b;
        b.SetMinMax(mn, mx);
        b.extents += Vector3(maxSize, maxSize, maxSize) * 0.5f;
        if (main.simulationSpace == SimulationSpace::Local && transform())
            b = TransformBounds(b, transform()->localToWorldMatrix());
        particleBounds_ = b;
        boundsValid_ = true;
    }
    out = particleBounds_;
    return true;
}

// Writes four vertices and six indices per particle, in the simulation space; CollectDraws
// supplies the matrix that places them.
void ParticleSystem::PrepareFrame() {
    if (!mesh_) {
        mesh_ = Mesh::Create("Particles");
        mesh_->MarkDynamic();
    }
    auto a = mesh_->BeginEdit();
    const size_t n = particles_.size();
    a.vertices.resize(n * 4);
    a.normals.resize(n * 4);
    a.uv.resize(n * 4);
    a.colors.resize(n * 4);
    a.triangles.resize(n * 6);
    static const float cx[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, cy[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    static const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const bool horizontal = renderMode == RenderMode::HorizontalBillboard;
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        // Runs from 0 at birth towards 1 at death: 2 s left of 5 gives 0.6.
        const float life = 1.0f - p.remainingLifetime / p.startLifetime;
        float size = p.startSize;
        if (sizeOverLifetime.enabled)
            size *= Mathf::LerpUnclamped(sizeOverLifetime.start, sizeOverLifetime.end, life);
        Color c = p.startColor;
        if (colorOverLifetime.enabled)
            c = c * Color::Lerp(colorOverLifetime.start, colorOverLifetime.end, life);
        const float s = std::sin(p.rotation), co = std::cos(p.rotation);
        for (int k = 0; k < 4; ++k) {
            const size_t v = i * 4 + static_cast<size_t>(k);
            // Horizontal quads are laid out here in the x-z plane, turned by the particle's
            // rotation, and carry a zero normal.
            if (horizontal) {
                float x = cx[k] * size, z = cy[k] * size;
                a.vertices[v] = p.position + Vector3(x * co - z * s, 0, x * s + z * co);
                a.normals[v] = Vector3();
            } else {
                // No camera is known here, so the four corners share the centre, and the normal
                // carries the corner offset in x and y and the rotation in z.
                a.vertices[v] = p.position;
                a.normals[v] = Vector3(cx[k] * size, cy[k] * size, p.rotation);
            }
            a.uv[v] = uvs[k];
            a.colors[v] = c;
        }
        // Both triangles share the diagonal from corner 0 to corner 2; the second particle uses 4,
        // 5, 6 and 4, 6, 7.
        const int b = static_cast<int>(i * 4);
        int* t = &a.triangles[i * 6];
        t[0] = b;
        t[1] = b + 1;
        t[2] = b + 2;
        t[3] = b;
        t[4] = b + 2;
        t[5] = b + 3;
    }
    mesh_->EndEdit(true);
}

void ParticleSystem::CollectDraws(DrawSink& sink, const Camera&) {
    if (!mesh_ || particles_.empty()) return;
    // World-space particles already hold final positions, so applying the emitter's matrix would
    // transform them twice.
    const Matrix4x4 model = main.simulationSpace == SimulationSpace::Local && transform()
                                ? transform()->localToWorldMatrix()
                                : Matrix4x4::identity();
    DrawMeshWithMaterials(sink, *mesh_, model);
}

}  // namespace engine
