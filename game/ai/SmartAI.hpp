#pragma once
// A second bot brain for any racer: follows a path computed on the level's navigation mesh corner by
// corner. Nothing in the race uses it; the owner calls MoveAlongPath every step.
#include "engine/core/Behaviour.hpp"
#include "engine/navigation/NavMesh.hpp"
#include "game/race/MoveableStates.hpp"

namespace HC::Core {
class Player;
}

class SmartAI : public engine::Behaviour, public HC::Core::IArtificialBehavior {
public:
    engine::Ref<HC::Core::Player> host;
    engine::Ref<engine::NavMeshAgent> agent;
    bool pathIsRunning = false;
    bool needNewPath = false;
    engine::NavMeshPath path;
    engine::Vector3 pathCurrentPoint;
    int pathCurrentStep = 0;

    // Enables this brain and its agent; the agent never moves or turns the body itself.
    void InitializeAI() override;
    void CalculatePathToDestination(engine::Vector3 destination);
    // Steers the host towards the current corner (a planar input: x, then z as y) and moves on to the
    // next corner once the body stands within 0.25 of it.
    void MoveAlongPath();
    void StopPath();
};
