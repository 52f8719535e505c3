#pragma once
// Particle effects: a CPU simulation stepped once per frame after LateUpdate (on the game clock scaled by
// main.simulationSpeed, or the unscaled clock), drawn as camera-facing quads with its material (additive
// or alpha-blended particle shaders). Play, Stop and Clear act on child systems too by default.
#include <cstdint>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class ParticleSystem : public Renderer {
public:
    // A value drawn between two constants for each particle (equal constants: a constant).
    struct MinMaxCurve {
        float constantMin = 0, constantMax = 0;
        MinMaxCurve() = default;
        MinMaxCurve(float c) : constantMin(c), constantMax(c) {}
        MinMaxCurve(float a, float b) : constantMin(a), constantMax(b) {}
        float constant() const { return constantMax; }
    };
    // A colour drawn between two colours for each particle.
    struct MinMaxGradient {
        Color colorMin = Color::white(), colorMax = Color::white();
        MinMaxGradient() = default;
        MinMaxGradient(Color c) : colorMin(c), colorMax(c) {}
        MinMaxGradient(Color a, Color b) : colorMin(a), colorMax(b) {}
        Color color() const { return colorMax; }
    };
    enum class SimulationSpace { Local, World };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };
    enum class ShapeType { Sphere, Hemisphere, Cone, Box };
    enum class RenderMode { Billboard, HorizontalBillboard };

    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        MinMaxCurve startDelay = 0.0f;
        MinMaxCurve startLifetime = 5.0f;
        MinMaxCurve startSpeed = 5.0f;
        MinMaxCurve startSize = 1.0f;
        MinMaxCurve startRotation = 0.0f;  // degrees
        MinMaxGradient startColor;
        float gravityModifier = 0.0f;  // times (0, -9.81, 0)
        SimulationSpace simulationSpace = SimulationSpace::Local;
        float simulationSpeed = 1.0f;
        bool useUnscaledTime = false;
        bool playOnAwake = true;  // starts at the first step after the object becomes active
        int maxParticles = 1000;
    };
    struct Burst {
        float time = 0.0f;
        MinMaxCurve count = 30.0f;
        int cycleCount = 1;  // 0 repeats for as long as the system plays
        float repeatInterval = 0.01f;
        float probability = 1.0f;
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime = 10.0f;     // particles per second
        MinMaxCurve rateOverDistance = 0.0f;  // particles per world unit the emitter moves
        std::vector<Burst> bursts;
        void SetBursts(std::vector<Burst> b) { bursts = std::move(b); }
        int burstCount() const { return static_cast<int>(bursts.size()); }
    };
    struct ShapeModule {
        bool enabled = true;
        ShapeType shapeType = ShapeType::Cone;
        float radius = 1.0f;
        float angle = 25.0f;             // cone half-angle, degrees
        Vector3 scale = Vector3::one();  // box size
        Vector3 position;
        Vector3 rotation;  // Euler degrees, applied to the emitter's frame
        float randomDirectionAmount = 0.0f;
    };
    // Multiplies the start colour, from `start` at birth to `end` at death.
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color start = Color::white();
        Color end{1, 1, 1, 0};
    };
    // Multiplies the start size, from `start` at birth to `end` at death.
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float start = 1.0f;
        float end = 1.0f;
    };
    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        float remainingLifetime = 0;
        float startLifetime = 0;
        float startSize = 1;
        float rotation = 0;  // radians
        Color startColor = Color::white();
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    RenderMode renderMode = RenderMode::Billboard;
    bool useAutoRandomSeed = true;
    uint32_t randomSeed = 0;

    ParticleSystem();
    ParticleSystem(const ParticleSystem& o);
    ~ParticleSystem() override;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits `count` particles now (the system need not be playing).
    void Emit(int count);
    // Runs the simulation forward by t seconds now.
    void Simulate(float t, bool withChildren = true, bool restart = false);
    // Playing: started and not yet finished (a stopped system still shows its live particles).
    bool isPlaying() const { return state_ == State::Playing; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isPaused() const { return state_ == State::Paused; }
    // Playing or holding particles (this system, and its children when asked).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_ < 0 ? 0 : time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void OnEnable() override;
    void OnDisable() override;
    bool ComputeWorldBounds(Bounds& out) override;
    void CollectDraws(DrawSink& sink, const Camera& camera) override;
    void PrepareFrame() override;

    // Steps every live system by the frame's time (the engine calls this after LateUpdate).
    static void StepAll();
    void Step(float dt);

private:
    enum class State { Stopped, Playing, Paused };
    void EmitOne(const Matrix4x4& emitter, Vector3 emitterOffset);
    void EnsureRng();
    float Draw(const MinMaxCurve& c);
    std::vector<ParticleSystem*> Family(bool withChildren);
    void Register();
    void Unregister();

    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0;
    float emitAccumulator_ = 0;
    float distanceAccumulator_ = 0;
    std::vector<int> burstCyclesDone_;
    Vector3 lastEmitterPos_;
    bool hasLastEmitterPos_ = false;
    std::vector<Particle> particles_;
    Rng rng_;
    bool rngReady_ = false;
    bool autoPlayPending_ = false;
    int simIndex_ = -1;
    std::shared_ptr<Mesh> mesh_;
    uint32_t builtFrame_ = 0;
    Bounds particleBounds_;
    bool boundsValid_ = false;
};

}  // namespace engine
