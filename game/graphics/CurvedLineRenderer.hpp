#pragma once
// A smooth 3D line through a handful of control points: the positions of the CurvedLinePoint objects
// are smoothed by LineSmoother (a cubic through every point, sampled about one segment length apart)
// and drawn by a line renderer. The line can follow its points every frame (realtimeMode), or be baked
// once into a static mesh that is then tinted, faded out and scrolled.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class Camera;
class LineRenderer;
class Material;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

class LineSmoother {
public:
    // Every input point, and between two points n - 1 samples of the curve through them, where n is
    // their distance over segmentSize (truncated); pairs closer than two segments get none.
    static std::vector<engine::Vector3> SmoothLine(const std::vector<engine::Vector3>& inputPoints,
                                                   float segmentSize);
};

class CurvedLinePoint : public engine::Behaviour {
public:
    bool showGizmo = true;
    float gizmoSize = 0.1f;
    engine::Color gizmoColor = engine::Color(1, 0, 0, 0.5f);
};

class CurvedLineRenderer : public engine::Behaviour {
public:
    float lineSegmentSize = 0.15f;
    float lineWidth = 0.1f;
    bool showGizmos = true;
    float gizmoSize = 0.1f;
    engine::Color gizmoColor = engine::Color(1, 0, 0, 0.5f);
    bool realtimeMode = false;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::MeshFilter> outputMeshFilter;
    engine::Ref<engine::MeshRenderer> outputMeshRenderer;
    std::vector<engine::Ref<CurvedLinePoint>> linePoints;

    void Update() override;
    // Reads the points and rebuilds the line when any of them moved.
    void CalculateLine();
    // Shows the line with a faint white tint and bakes it once.
    void GetLineReady();
    // Bakes once, as the scene's main camera sees it.
    void BakeMeshRuntime();
    void BakeMesh(engine::Camera* mainCam);
    // Bakes at once into the line's local space (nothing is disabled).
    void BakeMeshNow(engine::Camera* camera);
    // Fades the baked line out over 0.35 s, then deactivates the line's object.
    void HideLines();
    // Scrolls the line's texture at 3 widths per second; call once per frame.
    void AnimateLine();

    bool meshBaked() const { return meshBaked_; }
    int rebuilds() const { return rebuilds_; }

private:
    void GetPoints();
    void SetPointsToLine();
    void DrawSmoothed();
    engine::Routine BakeRoutine(engine::Ref<engine::Camera> camera);
    engine::Material* BakedMaterial() const;

    std::vector<engine::Vector3> linePositions_;
    std::vector<engine::Vector3> relativeLinePositionsOld_;
    bool meshBaked_ = false;
    int rebuilds_ = 0;
};
