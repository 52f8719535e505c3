#pragma once
// Lines and trails: strips of quads through a list of points, widened towards the camera (or across the
// transform's z), widths and colours blended from start to end. u runs along the line (0..1 when
// stretched, world units when tiled), v across; scroll the texture with the material's texture offset.
#include <vector>

#include "engine/render/Renderer.hpp"

namespace engine {

enum class LineTextureMode { Stretch, Tile };
enum class LineAlignment { View, TransformZ };

// Shared drawing of a polyline into a strip mesh.
class LineStrip {
public:
    struct Style {
        float startWidth = 1, endWidth = 1;
        Color startColor = Color::white(), endColor = Color::white();
        LineTextureMode textureMode = LineTextureMode::Stretch;
        LineAlignment alignment = LineAlignment::View;
        bool loop = false;
    };
    // Writes the strip of `points` (world space) into `mesh`; `viewer` is the camera position and
    // `planeNormal` the normal used by TransformZ alignment. Widths and colours blend by `fractions`
    // (0 at the start, 1 at the end; by length when null). `toLocal` maps the result's vertices.
    static void Build(const std::vector<Vector3>& points, const Style& style, Vector3 viewer,
                      Vector3 planeNormal, Mesh& mesh, const std::vector<float>* fractions = nullptr,
                      const Matrix4x4* toLocal = nullptr);
};

class LineRenderer : public Renderer {
public:
    bool useWorldSpace = true;  // false: positions are in the transform's local space
    float startWidth = 1.0f, endWidth = 1.0f;
    Color startColor = Color::white(), endColor = Color::white();
    bool loop = false;
    LineTextureMode textureMode = LineTextureMode::Stretch;
    LineAlignment alignment = LineAlignment::View;

    LineRenderer();
    LineRenderer(const LineRenderer& o);

    int positionCount() const { return static_cast<int>(positions_.size()); }
    void set_positionCount(int n);
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& p);
    int GetPositions(std::vector<Vector3>& out) const;

    // The line as `camera` sees it, into `mesh`: in world space, or in this renderer's local space when
    // useTransform is true.
    void BakeMesh(Mesh& mesh, const Camera* camera, bool useTransform = false);

    bool ComputeWorldBounds(Bounds& out) override;
    void CollectDraws(DrawSink& sink, const Camera& camera) override;

private:
    void WorldPoints(std::vector<Vector3>& out) const;
    LineStrip::Style style() const;
    std::vector<Vector3> positions_;
    std::shared_ptr<Mesh> mesh_;
    std::vector<Vector3> scratch_;
    uint32_t version_ = 1;
};

// Leaves a trail behind its moving object: a point every minVertexDistance, each fading out after `time`.
class TrailRenderer : public Renderer {
public:
    float time = 5.0f;                         // seconds a point lives
    float startWidth = 1.0f, endWidth = 0.0f;  // at the object, at the oldest point
    Color startColor = Color::white(), endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;
    LineTextureMode textureMode = LineTextureMode::Stretch;
    LineAlignment alignment = LineAlignment::View;

    TrailRenderer();
    TrailRenderer(const TrailRenderer& o);
    ~TrailRenderer() override;

    void Clear();
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const { return points_[index].position; }
    void AddPosition(Vector3 p);

    void OnEnable() override;
    void OnDisable() override;
    bool ComputeWorldBounds(Bounds& out) override;
    void CollectDraws(DrawSink& sink, const Camera& camera) override;

    // Samples every trail's object position and drops expired points (the engine calls this after
    // LateUpdate).
    static void StepAll();
    void Step();

private:
    struct Point {
        Vector3 position;
        float birth;
    };
    std::vector<Point> points_;
    std::shared_ptr<Mesh> mesh_;
    std::vector<Vector3> scratch_;
    std::vector<float> fractions_;
    int simIndex_ = -1;
};

}  // namespace engine
