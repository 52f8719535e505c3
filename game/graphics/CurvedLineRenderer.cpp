/*
 * Turns the positions of control point objects into a smoothed line, drawn live or baked into a
 * mesh. GetPoints refills linePositions_ and DrawSmoothed passes them through LineSmoother to the
 * line renderer. CalculateLine redraws only after a movement, while the baking coroutine always
 * redraws first. BakeMesh does not gather the points itself, so CalculateLine must have run before
 * it; BakeMeshRuntime gathers them on its own.
 */
#include "game/graphics/CurvedLineRenderer.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/tween/Tweens.hpp"

using namespace engine;

std::vector<Vector3> LineSmoother::SmoothLine(const std::vector<Vector3>& inputPoints, float segmentSize) {
    const size_t count = inputPoints.size();
    std::vector<Vector3> out;
    if (count == 0) return out;
    // Evenly weighted tangents: an inner key takes the mean of its two slopes, an end key the slope to
    // its neighbour (keys one time unit apart, so a slope is a difference).
    std::vector<Vector3> tangent(count);
    for (size_t i = 0; i < count; ++i) {
        // A single point has no neighbour to take a slope from; it is simply copied to the output
        // below.
        if (count == 1) break;
        if (i == 0)
            tangent[i] = inputPoints[1] - inputPoints[0];
        else if (i == count - 1)
            tangent[i] = inputPoints[i] - inputPoints[i - 1];
        else
            tangent[i] =
                ((inputPoints[i] - inputPoints[i - 1]) + (inputPoints[i + 1] - inputPoints[i])) * 0.5f;
    }
    for (size_t i = 0; i < count; ++i) {
        out.push_back(inputPoints[i]);
        if (i + 1 >= count || segmentSize <= 0) continue;
        // Points 1 apart with a segment size of 0.15 give 6.67, cut to n = 6, so five samples
        // follow at t = 1/6 to 5/6. A segment size of zero or less never reaches this division and
        // yields the input points alone.
        const int n = static_cast<int>(Vector3::Distance(inputPoints[i], inputPoints[i + 1]) / segmentSize);
        if (n < 2) continue;
        const Vector3 p0 = inputPoints[i], p1 = inputPoints[i + 1], m0 = tangent[i], m1 = tangent[i + 1];
        // The ends t = 0 and t = 1 are left out because the outer loop adds the input points
        // themselves; including them would double those points.
        for (int s = 1; s < n; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(n), t2 = t * t, t3 = t2 * t;
            // Cubic Hermite weights for the two points and their tangents. At t = 0.5 they are
            // 0.5, 0.125, 0.5 and -0.125, so equal tangents cancel and the sample lies midway
            // between the points.
            const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2,
                        h11 = t3 - t2;
            out.push_back(p0 * h00 + m0 * h10 + p1 * h01 + m1 * h11);
        }
    }
    return out;
}

void CurvedLineRenderer::Update() {
    if (realtimeMode) CalculateLine();
}

void CurvedLineRenderer::CalculateLine() {
    GetPoints();
    SetPointsToLine();
}

// Empty references are skipped, so the line closes up over a missing point instead of failing.
void CurvedLineRenderer::GetPoints() {
    linePositions_.clear();
    for (const Ref<CurvedLinePoint>& p : linePoints)
        if (p) linePositions_.push_back(p->transform()->position());
}

void CurvedLineRenderer::SetPointsToLine() {
    // After a change in the number of points the old positions restart at zero, so every point
    // away from the origin counts as moved.
    if (relativeLinePositionsOld_.size() != linePositions_.size())
        relativeLinePositionsOld_.assign(linePositions_.size(), Vector3::zero());
    bool moved = false;
    // The threshold is a squared length, so a point must move about 0.00001 units. The remembered
    // position changes only when that is passed, which lets a very slow drift add up until it
    // triggers a redraw.
    for (size_t i = 0; i < linePositions_.size(); ++i)
        if ((linePositions_[i] - relativeLinePositionsOld_[i]).sqrMagnitude() >= 1e-10f) {
            relativeLinePositionsOld_[i] = linePositions_[i];
            moved = true;
        }
    if (!moved) return;
    DrawSmoothed();
}

void CurvedLineRenderer::DrawSmoothed() {
    // Counted even when there is no line renderer to draw with.
    ++rebuilds_;
    if (!lineRenderer) return;
    lineRenderer->SetPositions(LineSmoother::SmoothLine(linePositions_, lineSegmentSize));
    lineRenderer->startWidth = lineWidth;
    lineRenderer->endWidth = lineWidth;
}

Material* CurvedLineRenderer::BakedMaterial() const {
    return outputMeshRenderer ? outputMeshRenderer->material().get() : nullptr;
}

void CurvedLineRenderer::GetLineReady() {
    if (lineRenderer) lineRenderer->gameObject()->SetActive(true);
    if (Material* m = BakedMaterial()) m->SetColor("_TintColor", Color(1, 1, 1, 20.0f / 255.0f));
    BakeMeshRuntime();
}

void CurvedLineRenderer::BakeMeshRuntime() {
    if (meshBaked_) return;
    // Set before the coroutine starts, so a second call during the frames it waits does not start
    // another bake.
    meshBaked_ = true;
    GetPoints();
    StartCoroutine(BakeRoutine(Camera::main()));
}

void CurvedLineRenderer::BakeMesh(Camera* mainCam) {
    StartCoroutine(BakeRoutine(mainCam));
}

Routine CurvedLineRenderer::BakeRoutine(Ref<Camera> camera) {
    DrawSmoothed();
    co_await WaitForEndOfFrame{};
    co_await WaitForEndOfFrame{};
    // The line renderer may have gone away during the two frames waited.
    if (!lineRenderer) co_return;
    auto mesh = Mesh::Create("Baked Line");
    lineRenderer->BakeMesh(*mesh, camera.get(), false);
    // Into the line's own frame: without its position, then turned back by its angles.
    Transform* t = lineRenderer->transform();
    const Vector3 origin = t->position(), e = t->eulerAngles();
    const Quaternion back = Quaternion::Euler(-e.x, -e.y, -e.z);
    std::vector<Vector3> vertices = mesh->vertices();
    for (Vector3& v : vertices)
        v = back * (v - origin);
    mesh->set_vertices(vertices);
    // The vertices were moved after the bake, so the bounds it produced no longer fit them.
    mesh->RecalculateBounds();
    if (outputMeshFilter) outputMeshFilter->set_sharedMesh(mesh);
    // From here the baked mesh stands in for the line. Disabling this component as well ends its
    // updates, so a realtime line stops following its points.
    lineRenderer->set_enabled(false);
    set_enabled(false);
}

// Takes the positions the line renderer holds at this moment: nothing is gathered, smoothed or
// waited for here.
void CurvedLineRenderer::BakeMeshNow(Camera* camera) {
    if (!lineRenderer) return;
    auto mesh = Mesh::Create("Baked Line");
    lineRenderer->BakeMesh(*mesh, camera, true);
    if (outputMeshFilter) outputMeshFilter->set_sharedMesh(mesh);
}

void CurvedLineRenderer::HideLines() {
    Material* m = BakedMaterial();
    Ref<GameObject> line = lineRenderer ? lineRenderer->gameObject() : nullptr;
    // With no baked material there is nothing to fade, so the line's object is switched off at
    // once.
    if (!m) {
        if (line) line->SetActive(false);
        return;
    }
    // The tween's functions share ownership of the material, so it outlives the fade even if the
    // mesh renderer goes first.
    std::shared_ptr<Material> keep = outputMeshRenderer->material();
    Tweens::To([keep] { return keep->GetColor("_TintColor").a; },
               [keep](float a) {
                   // The colour is read afresh at each step so that only its alpha changes.
                   Color c = keep->GetColor("_TintColor");
                   c.a = a;
                   keep->SetColor("_TintColor", c);
               },
               0.0f, 0.35f)
        .SetTarget(this)
        .OnComplete([line] {
            if (line) line->SetActive(false);
        });
}

void CurvedLineRenderer::AnimateLine() {
    // A realtime line is drawn by the line renderer, a baked one by the output mesh, so the scroll
    // goes to the material of whichever is in use. A frame of 0.02 s moves the texture by 0.06.
    Material* m = realtimeMode ? (lineRenderer ? lineRenderer->material().get() : nullptr) : BakedMaterial();
    if (!m) return;
    m->SetTextureOffset("_MainTex", m->GetTextureOffset("_MainTex") + Vector2(3 * Time::deltaTime(), 0));
}
