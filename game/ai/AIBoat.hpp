#pragma once
// The driver of a computer boat: writes the boat's steering and throttle (moveDirection) ten times a
// second the way a finger would. It feels its way with sphere casts against the obstacle layers,
// swerves at random when the way is clear, and is rubber-banded towards the person's boat.
#include "engine/core/Behaviour.hpp"
#include "engine/core/Routine.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "game/race/MoveableStates.hpp"

class Boat;

class AIBoat : public engine::Behaviour, public HC::Core::IArtificialBehavior {
public:
    enum class Side : int32_t { Forward = 0, Right = 1, Left = 2 };

    engine::Ref<Boat> host;
    // Start position range as fractions of the track length; (0, 0) keeps the authored position.
    engine::Vector2 SpawnPlacement;
    bool avoidObstacles = false;
    float currentSpeedCoeff = 0;
    float randomRotationCooldown = 0;
    float randomRotationTime = 0;
    float randomRotationValue = 0;

    void InitializeAI() override;

    // A sphere of radius `range` swept `distance` units towards `side` hits something on the
    // obstacle layers.
    bool FindObstacle(float range, float distance, Side side) const;
    // Right when that side is free, else Left when it is free, else Forward.
    Side FindWay(int layerMask, float range, float distance) const;

    // Runs after the session's start sequence, so the level (and its track length) exists when
    // the spawn placement is applied.
    static constexpr int kExecutionOrder = 110;
    int ExecutionOrder() const override { return kExecutionOrder; }

    void Start() override;
    void Update() override;

    // One driving decision (the routine runs it every 0.1 s); public for tests.
    void DriveTick();

    // A bot spread down the course is put this far above the slide's surface, to settle onto it.
    static constexpr float kSpawnLift = 0.3f;

private:
    // Moves the boat to its place in the level's own list of start places (by its index in the
    // field), when the level has one for it.
    void PlaceOnStartLine();
    void RotateRandomly(engine::Vector3 currentVelocity);
    bool Sweep(engine::Vector3 direction, float range, float distance, int layerMask) const;
    engine::Vector3 Axis(Side side) const;
    engine::Routine ThrottleRoutine();
    engine::Routine DriveRoutine();
    bool driving_ = false;
};
