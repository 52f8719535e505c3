#pragma once
// A navigation mesh built from triangle data (a level's floor) and the three queries the bots need:
// a path to a point as a list of corners with a status, the nearest walkable point within a radius,
// and an agent whose position is set from outside (it never moves the body itself).
// Triangles are front-facing when their corners run clockwise seen from above (the engine's
// left-handed winding); back-facing triangles are never walkable.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

// Recast voxelisation settings, in world units (metres) and degrees.
struct NavMeshBuildSettings {
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.9f;
    float agentMaxSlope = 45.0f;
    int regionMinSize = 8;
    int regionMergeSize = 20;
    float edgeMaxLen = 12.0f;
    float edgeMaxError = 1.3f;
    int vertsPerPoly = 6;
    float detailSampleDist = 6.0f;
    float detailSampleMaxError = 1.0f;
};

struct NavMeshPath {
    enum class Status { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };
    Status status = Status::PathInvalid;
    std::vector<Vector3> corners;
    void ClearCorners() {
        corners.clear();
        status = Status::PathInvalid;
    }
};

const char* ToString(NavMeshPath::Status status);

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // vertices in world space, triangles as index triples into them. nullptr (with the reason in
    // *error) when the data holds no walkable surface or the build fails.
    static std::shared_ptr<NavMesh> Build(const std::vector<Vector3>& vertices,
                                          const std::vector<int>& triangles,
                                          const NavMeshBuildSettings& settings = {},
                                          std::string* error = nullptr);

    // Complete when `to` lies on the mesh reachable from `from`; Partial when the path ends at the
    // reachable point closest to `to`; Invalid (no corners) when either end is off the mesh.
    // Both ends are snapped to the mesh within searchExtent (half-size of the search box per axis).
    bool CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path) const;
    // The nearest point of the walkable surface within maxDistance of source.
    bool SamplePosition(Vector3 source, float maxDistance, Vector3& hit) const;

    int PolygonCount() const;
    Vector3 boundsMin() const { return boundsMin_; }
    Vector3 boundsMax() const { return boundsMax_; }
    // How far from the mesh (per axis) path ends are searched for.
    Vector3 searchExtent{2.0f, 4.0f, 2.0f};

private:
    NavMesh();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Vector3 boundsMin_, boundsMax_;
};

// The navigation presence of one body. It keeps its own position on the mesh; the owner tells it
// where the body is (nextPosition / Warp). With updatePosition and updateRotation off (the only
// mode the game uses) it never writes to its transform.
class NavMeshAgent : public Behaviour {
public:
    std::shared_ptr<NavMesh> navMesh;
    bool updatePosition = true;
    bool updateRotation = true;

    Vector3 nextPosition() const { return nextPosition_; }
    // Moves the agent (snapped to the mesh when it is within reach) without touching the body.
    void set_nextPosition(Vector3 position);
    bool Warp(Vector3 position);
    bool isOnNavMesh() const { return onMesh_; }
    // A path from the agent's position to target; false (Invalid path) when there is none.
    bool CalculatePath(Vector3 target, NavMeshPath& path) const;

private:
    Vector3 nextPosition_;
    bool onMesh_ = false;
};

}  // namespace engine
