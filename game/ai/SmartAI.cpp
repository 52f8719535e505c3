/*
 * Steers a host along a navigation mesh path by writing its moveDirection. InitializeAI switches
 * the agent on for planning only, CalculatePathToDestination fills path and picks the first
 * corner, and repeated MoveAlongPath calls advance through the corners until StopPath clears the
 * steering.
 */
#include "game/ai/SmartAI.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/race/Player.hpp"

using namespace engine;

void SmartAI::InitializeAI() {
    set_enabled(true);
    if (NavMeshAgent* a = agent.get()) {
        a->set_enabled(true);
        a->updatePosition = false;
        a->updateRotation = false;
    }
}

void SmartAI::CalculatePathToDestination(Vector3 destination) {
    if (pathIsRunning) StopPath();
    needNewPath = false;
    NavMeshAgent* a = agent.get();
    HC::Core::Player* h = host.get();
    if (!a || !h) {
        path.ClearCorners();
        pathIsRunning = false;
        return;
    }
    // The agent does not move the body, so it must be told where the body stands before it plans
    // from there.
    a->set_nextPosition(h->transform()->position());
    a->CalculatePath(destination, path);
    Log::Info(gameObject()->name, " path: ", ToString(path.status));
    // A partial path is refused outright, so the host never sets off towards a place it cannot
    // reach.
    if (path.status == NavMeshPath::Status::PathPartial || path.corners.size() < 2) {
        pathIsRunning = false;
        return;
    }
    pathCurrentStep = 0;
    pathCurrentPoint = path.corners[0];
    pathIsRunning = true;
}

void SmartAI::MoveAlongPath() {
    NavMeshAgent* a = agent.get();
    HC::Core::Player* h = host.get();
    if (!pathIsRunning || !a || !h || !a->navMesh) return;
    const Vector3 body = h->transform()->position();
    Vector3 nearest;
    const bool onMesh = a->navMesh->SamplePosition(body, 0.5f, nearest);
    // Measured from the nearest mesh point, so the body's height above the mesh does not count.
    // Further than 0.5 from the mesh no corner is ticked off, but steering goes on.
    if (onMesh && Vector3::Distance(pathCurrentPoint, nearest) <= 0.25f) {
        ++pathCurrentStep;
        if (pathCurrentStep >= static_cast<int>(path.corners.size())) {
            StopPath();
        } else {
            pathCurrentPoint = path.corners[pathCurrentStep];
        }
        return;
    }
    a->set_nextPosition(body);
    Vector3 v = pathCurrentPoint - body;
    // An offset of (3, 0, 4) becomes the input (0.6, 0.8, 0); offsets shorter than 1 stay as they
    // are, so the input weakens close to a corner.
    if (v.sqrMagnitude() > 1) v = v.normalized();
    h->moveDirection = Vector3(v.x, v.z, 0);
}

void SmartAI::StopPath() {
    if (HC::Core::Player* h = host.get()) h->moveDirection = Vector3(0, 0, 0);
    pathIsRunning = false;
}
