/*
 * Turns a list of points into a flat ribbon mesh, two vertices per point, for drawn lines and for
 * trails left by moving objects. LineStrip::Build does the geometry for both. A line hands it
 * stored positions, while a trail records timed positions in Step, drops them as they age and
 * hands over what is left. Both refill their own mesh in CollectDraws, because a view-aligned
 * ribbon depends on where the camera is.
 */
#include "engine/render/LineRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderRegistry.hpp"

namespace engine {
namespace {

std::shared_ptr<Material> DefaultLineMaterial() {
    static std::shared_ptr<Material> m = Material::Create("Flume/Transparent");
    return m;
}

std::vector<TrailRenderer*>& LiveTrails() {
    static std::vector<TrailRenderer*> v;
    return v;
}

// One vector serves every Build call to save allocations, so its contents last only for the
// current build and two builds must not overlap.
std::vector<float>& LengthScratch() {
    static std::vector<float> v;
    return v;
}

// The widths, colours, texture mode and alignment a line or a trail renderer sets, as the strip's style.
template <class R>
LineStrip::Style StripStyle(const R& r) {
    // Leaves loop at its default, because trails have no such setting; LineRenderer::style() fills
    // it in.
    LineStrip::Style s;
    s.startWidth = r.startWidth;
    s.endWidth = r.endWidth;
    s.startColor = r.startColor;
    s.endColor = r.endColor;
    s.textureMode = r.textureMode;
    s.alignment = r.alignment;
    return s;
}

}  // namespace

// ---- LineStrip -------------------------------------------------------------------------------------

void LineStrip::Build(const std::vector<Vector3>& pts, const Style& st, Vector3 viewer, Vector3 planeNormal,
                      Mesh& mesh, const std::vector<float>* fractions, const Matrix4x4* toLocal) {
    auto a = mesh.BeginEdit();
    const size_t n0 = pts.size();
    // Closing needs at least three points. The first point is then repeated at the end, so four
    // looped points give n = 5: ten vertices and 24 indices.
    const bool loop = st.loop && n0 >= 3;
    const size_t n = n0 < 2 ? 0 : n0 + (loop ? 1 : 0);
    a.vertices.resize(n * 2);
    a.normals.resize(n * 2);
    a.uv.resize(n * 2);
    a.colors.resize(n * 2);
    a.triangles.resize(n >= 2 ? (n - 1) * 6 : 0);
    // With fewer than two points the arrays are already sized to zero, so ending the edit here
    // leaves an empty mesh instead of the previous ribbon.
    if (n == 0) {
        mesh.EndEdit(true);
        return;
    }
    // The modulo maps the extra closing index n0 back to point 0.
    auto P = [&](size_t i) -> const Vector3& { return pts[i % n0]; };
    auto& len = LengthScratch();
    len.resize(n);
    len[0] = 0;
    for (size_t i = 1; i < n; ++i)
        len[i] = len[i - 1] + Vector3::Distance(P(i), P(i - 1));
    // The floor avoids dividing by zero when all the points coincide.
    const float total = std::max(len[n - 1], 1e-6f);
    Vector3 lastSide(1, 0, 0);
    for (size_t i = 0; i < n; ++i) {
        // The direction at a point runs from its previous to its next neighbour. On a loop both
        // ends of the strip look across the seam, to P(n0 - 1) and P(1), so they get the same
        // direction and the edges meet.
        Vector3 prev = i > 0 ? P(i - 1) : (loop ? P(n0 - 1) : P(0));
        Vector3 next = i + 1 < n ? P(i + 1) : (loop ? P(1) : P(i));
        Vector3 t = (next - prev).normalized();
        Vector3 side;
        if (st.alignment == LineAlignment::View)
            side = Vector3::Cross(t, (viewer - P(i)).normalized());
        else
            side = Vector3::Cross(planeNormal, t);
        // The cross product vanishes when neighbours coincide or the line points straight at the
        // viewer; reusing the previous side keeps the ribbon from collapsing there.
        side = side.sqrMagnitude() > 1e-10f ? side.normalized() : lastSide;
        lastSide = side;
        // Width and colour follow the caller's fractions when given (a trail's ages), else the
        // share of length covered.
        const float f = fractions && i < fractions->size() ? (*fractions)[i] : len[i] / total;
        // Halved because the ribbon extends to both sides of the point: widths 2 to 0 at f = 0.25
        // give 1.5, so 0.75 each way.
        const float w = Mathf::LerpUnclamped(st.startWidth, st.endWidth, f) * 0.5f;
        const Color c = Color::LerpUnclamped(st.startColor, st.endColor, f);
        // Stretch runs u from 0 to 1 over the whole strip; otherwise u is the distance covered, so
        // the texture's scale doesn't change with the line's length.
        const float u = st.textureMode == LineTextureMode::Stretch ? len[i] / total : len[i];
        Vector3 l = P(i) - side * w, r = P(i) + side * w;
        // Converted only after widening, so widths are measured in the space of the points, not
        // scaled by the matrix.
        if (toLocal) {
            l = toLocal->MultiplyPoint3x4(l);
            r = toLocal->MultiplyPoint3x4(r);
        }
        a.vertices[i * 2] = l;
        a.vertices[i * 2 + 1] = r;
        a.normals[i * 2] = a.normals[i * 2 + 1] = Vector3();
        a.uv[i * 2] = Vector2(u, 0);
        a.uv[i * 2 + 1] = Vector2(u, 1);
        a.colors[i * 2] = a.colors[i * 2 + 1] = c;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        // Segment i joins vertex pairs i and i + 1 with two triangles sharing an edge: for i = 1,
        // b = 2 and they are 2, 4, 3 and 3, 4, 5.
        int b = static_cast<int>(i * 2);
        int* tri = &a.triangles[i * 6];
        tri[0] = b;
        tri[1] = b + 2;
        tri[2] = b + 1;
        tri[3] = b + 1;
        tri[4] = b + 2;
        tri[5] = b + 3;
    }
    mesh.EndEdit(true);
}

// ---- LineRenderer ----------------------------------------------------------------------------------

LineRenderer::LineRenderer() {
    set_sharedMaterial(DefaultLineMaterial());
}

// The mesh is not copied, so the copy builds its own at its first draw.
LineRenderer::LineRenderer(const LineRenderer& o)
    : Renderer(o),
      useWorldSpace(o.useWorldSpace),
      startWidth(o.startWidth),
      endWidth(o.endWidth),
      startColor(o.startColor),
      endColor(o.endColor),
      loop(o.loop),
      textureMode(o.textureMode),
      alignment(o.alignment),
      positions_(o.positions_) {}

// A negative count empties the line; shrinking drops points from the end and keeps the rest.
void LineRenderer::set_positionCount(int n) {
    positions_.resize(static_cast<size_t>(std::max(0, n)));
}

// An index out of range is ignored; only set_positionCount and SetPositions change the number of
// points.
void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vector3();
}

void LineRenderer::SetPositions(const std::vector<Vector3>& p) {
    positions_ = p;
}

int LineRenderer::GetPositions(std::vector<Vector3>& out) const {
    out = positions_;
    return positionCount();
}

LineStrip::Style LineRenderer::style() const {
    LineStrip::Style s = StripStyle(*this);
    s.loop = loop;
    return s;
}

void LineRenderer::WorldPoints(std::vector<Vector3>& out) const {
    out.resize(positions_.size());
    const Transform* t = transform();
    for (size_t i = 0; i < positions_.size(); ++i)
        out[i] = useWorldSpace || !t ? positions_[i] : t->TransformPoint(positions_[i]);
}

// The strip is built in world space; useTransform then brings the vertices into this object's
// local space, for a mesh to be drawn with its transform. Without any camera the viewer falls back
// to a default position.
void LineRenderer::BakeMesh(Mesh& mesh, const Camera* camera, bool useTransform) {
    if (!camera) camera = Camera::main();
    WorldPoints(scratch_);
    const Vector3 viewer = camera && camera->transform() ? camera->transform()->position() : Vector3();
    const Vector3 normal = transform() ? transform()->forward() : Vector3::forward();
    Matrix4x4 toLocal;
    if (useTransform && transform()) toLocal = transform()->worldToLocalMatrix();
    LineStrip::Build(scratch_, style(), viewer, normal, mesh, nullptr, useTransform ? &toLocal : nullptr);
}

bool LineRenderer::ComputeWorldBounds(Bounds& out) {
    if (positions_.size() < 2) return false;
    WorldPoints(scratch_);
    Vector3 mn = scratch_[0], mx = mn;
    for (const Vector3& p : scratch_) {
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
    out.SetMinMax(mn, mx);
    float w = std::max(startWidth, endWidth);
    // The points mark only the centre line, so the box grows by half the larger width: widths 0.2
    // and 0.5 add 0.25 on each axis.
    out.extents += Vector3(w, w, w) * 0.5f;
    return true;
}

void LineRenderer::CollectDraws(DrawSink& sink, const Camera& camera) {
    if (positions_.size() < 2) return;
    if (!mesh_) {
        mesh_ = Mesh::Create("Line");
        mesh_->MarkDynamic();
    }
    WorldPoints(scratch_);
    const Vector3 viewer = camera.transform() ? camera.transform()->position() : Vector3();
    const Vector3 normal = transform() ? transform()->forward() : Vector3::forward();
    LineStrip::Build(scratch_, style(), viewer, normal, *mesh_);
    // The vertices are already in world space, so the object's own matrix would move them twice.
    DrawMeshWithMaterials(sink, *mesh_, Matrix4x4::identity());
}

// ---- TrailRenderer ---------------------------------------------------------------------------------

TrailRenderer::TrailRenderer() {
    set_sharedMaterial(DefaultLineMaterial());
    EnsureEffectsHook();
}

// Recorded points are left out, so a copy starts without the original's trail.
TrailRenderer::TrailRenderer(const TrailRenderer& o)
    : Renderer(o),
      time(o.time),
      startWidth(o.startWidth),
      endWidth(o.endWidth),
      startColor(o.startColor),
      endColor(o.endColor),
      minVertexDistance(o.minVertexDistance),
      emitting(o.emitting),
      textureMode(o.textureMode),
      alignment(o.alignment) {}

TrailRenderer::~TrailRenderer() {
    std::erase(LiveTrails(), this);
}

// Old points are cleared so that no streak joins the place where the trail was disabled to where
// it resumes.
void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    auto& l = LiveTrails();
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
    points_.clear();
}

void TrailRenderer::OnDisable() {
    Renderer::OnDisable();
    std::erase(LiveTrails(), this);
}

void TrailRenderer::Clear() {
    points_.clear();
}

// Adds the point whatever emitting and minVertexDistance say; it ages from now like the others.
void TrailRenderer::AddPosition(Vector3 p) {
    points_.push_back(Point{p, Time::time()});
}

void TrailRenderer::Step() {
    const float now = Time::time();
    size_t expired = 0;
    // Points are stored in order of birth, so the expired ones form a run at the front. They are
    // dropped even when not emitting, which lets a stopped trail run out.
    while (expired < points_.size() && now - points_[expired].birth > time)
        ++expired;
    if (expired) points_.erase(points_.begin(), points_.begin() + static_cast<long>(expired));
    if (!emitting || !transform()) return;
    const Vector3 here = transform()->position();
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back(Point{here, now});
}

void TrailRenderer::StepAll() {
    auto& l = LiveTrails();
    for (size_t i = 0; i < l.size(); ++i)
        if (!l[i]->IsDestroyPending()) l[i]->Step();
}

bool TrailRenderer::ComputeWorldBounds(Bounds& out) {
    // A single point is enough while emitting, because the object's current position serves as the
    // other end.
    if (points_.size() < 2 && !(points_.size() == 1 && emitting)) return false;
    Vector3 mn = points_[0].position, mx = mn;
    for (const Point& p : points_) {
        mn = Vector3::Min(mn, p.position);
        mx = Vector3::Max(mx, p.position);
    }
    if (emitting && transform()) {
        mn = Vector3::Min(mn, transform()->position());
        mx = Vector3::Max(mx, transform()->position());
    }
    out.SetMinMax(mn, mx);
    float w = std::max(startWidth, endWidth);
    out.extents += Vector3(w, w, w) * 0.5f;
    return true;
}

void TrailRenderer::CollectDraws(DrawSink& sink, const Camera& camera) {
    // Newest first, from the object itself, so the start width sits at the object.
    scratch_.clear();
    fractions_.clear();
    const float now = Time::time();
    const float life = std::max(time, 1e-4f);
    if (emitting && transform()) {
        const Vector3 here = transform()->position();
        // The object usually lies a little beyond the last recorded point, so its position is
        // added as a live head, unless that would make a segment of almost no length.
        if (points_.empty() || Vector3::Distance(points_.back().position, here) > 1e-4f) {
            scratch_.push_back(here);
            fractions_.push_back(0.0f);
        }
    }
    for (size_t i = points_.size(); i-- > 0;) {
        scratch_.push_back(points_[i].position);
        // Pushed in step with scratch_, since Build pairs the two by index. With a life of 2
        // seconds, a point 0.5 seconds old gets 0.25, a quarter of the way to the end width and
        // colour.
        fractions_.push_back(Mathf::Clamp01((now - points_[i].birth) / life));
    }
    if (scratch_.size() < 2) return;
    if (!mesh_) {
        mesh_ = Mesh::Create("Trail");
        mesh_->MarkDynamic();
    }
    const LineStrip::Style s = StripStyle(*this);
    const Vector3 viewer = camera.transform() ? camera.transform()->position() : Vector3();
    const Vector3 normal = transform() ? transform()->forward() : Vector3::forward();
    LineStrip::Build(scratch_, s, viewer, normal, *mesh_, &fractions_);
    DrawMeshWithMaterials(sink, *mesh_, Matrix4x4::identity());
}

}  // namespace engine
