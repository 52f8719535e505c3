/*
 * Keeps a tree of local poses and derives world poses from it on demand. Pose setters store local
 * values, converting world values through the parent first, then call MarkDirty and
 * OnTransformChanged; world readers go through localToWorldMatrix, which recomputes what is dirty.
 * Both sides rely on one invariant: everything below a dirty transform is dirty too. SetParent
 * keeps the parent link, the child lists and the scene's root list in step.
 */
#include "engine/core/Transform.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"

namespace engine {

// A copy keeps its local pose; the hierarchy is rebuilt by Instantiate.
Transform::Transform(const Transform& o)
    : Component(o),
      localPosition_(o.localPosition_),
      localRotation_(o.localRotation_),
      localScale_(o.localScale_) {}

Transform::~Transform() = default;

// Both counters rise even when the early return follows, so a second change made before anyone
// reads the pose still counts.
void Transform::MarkDirty() {
    ++version_;
    ++sceneChanges_;
    if (dirty_) return;  // a dirty transform has dirty descendants already
    dirty_ = true;
    for (Transform* c : children_)
        c->MarkDirty();
}

// Summing up the chain shows an ancestor's change even when its MarkDirty stopped early: own
// version_ 3 under a root at 5 gives 8, and 9 once the already dirty root moves again.
uint32_t Transform::version() const {
    return parent_ ? version_ + parent_->version() : version_;
}

void Transform::set_localPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
    OnTransformChanged();
}

void Transform::set_localRotation(Quaternion q) {
    // Normalised on the way in, so rounding from repeated multiplication cannot build up in the
    // stored rotation.
    localRotation_ = q.normalized();
    MarkDirty();
    OnTransformChanged();
}

void Transform::set_localScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
    OnTransformChanged();
}

// One MarkDirty and one OnTransformChanged cover both parts; two separate setters would notify
// first with half of the new pose.
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = p;
    localRotation_ = q.normalized();
    MarkDirty();
    OnTransformChanged();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        if (parent_) {
            localToWorld_ = parent_->localToWorldMatrix() * local;
            // Reads the parent's worldRotation_ directly, which is current because the matrix call
            // above has just refreshed the parent. Swapping the two lines could pick up a stale
            // rotation.
            worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
        } else {
            localToWorld_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return localToWorld_;
}

Vector3 Transform::position() const {
    return localToWorldMatrix().GetPosition();
}

Quaternion Transform::rotation() const {
    // Called for its side effect of bringing worldRotation_ up to date.
    localToWorldMatrix();
    return worldRotation_;
}

// Multiplies per axis up the chain and ignores rotation: local x 3 under a parent's x 2 gives 6.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    return parent_ ? Vector3::Scale(parent_->lossyScale(), s) : s;
}

void Transform::set_position(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
    OnTransformChanged();
}

void Transform::set_rotation(Quaternion q) {
    // World rotation is parent times local, so the parent's inverse goes on the left to solve for
    // local.
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
    MarkDirty();
    OnTransformChanged();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
    MarkDirty();
    OnTransformChanged();
}

void Transform::Translate(Vector3 v, Space space) {
    // Self turns v by rotation alone, without scale, so a vector of length 1 moves one world unit
    // even under a scaled parent.
    set_position(position() + (space == Space::Self ? TransformDirection(v) : v));
}

void Transform::Rotate(Vector3 eulers, Space space) {
    Quaternion q = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the transform's own axes; the world case multiplies on
    // the left of the world rotation.
    if (space == Space::Self)
        set_localRotation(localRotation_ * q);
    else
        set_rotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space space) {
    if (space == Space::Self)
        set_localRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    else
        set_rotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Rotates the offset from the pivot, then adds the pivot back: position (3,0,0) turned 180
    // degrees about y around (1,0,0) has offset (2,0,0), which becomes (-2,0,0) and lands at
    // (-1,0,0).
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    set_rotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

// The walk starts at this transform, so it counts as its own child; SetParent relies on that to
// refuse itself as parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Edits the list only; the caller must reset the child's parent_.
void Transform::RemoveChild(Transform* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Warning("SetParent: '", gameObject()->name, "' cannot become a child of its own descendant");
        return;
    }
    // World pose and scene are read before any link changes, while the old parent chain still
    // defines them.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    Scene* scene = gameObject()->scene();
    if (parent_) {
        parent_->RemoveChild(this);
    } else if (scene) {
        scene->RemoveRoot(gameObject());
        gameObject()->scene_ = nullptr;
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        // A detached object returns to the scene it came from, or joins the active one if it had
        // none.
        gameObject()->scene_ = scene ? scene : SceneManager::GetActiveScene();
        gameObject()->scene_->AddRoot(gameObject());
    }
    dirty_ = false;  // force the recursive mark below to reach every descendant
    MarkDirty();
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
        localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * wr : wr).normalized();
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // Divides the old world scale by the new parent's: 2 under a parent of 4 becomes 0.5. An
        // axis where the parent's scale is 0 keeps the world value.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
        MarkDirty();
    }
    OnTransformChanged();
    // The new parent may be inactive, so the active state is worked out again; a root counts as
    // having an active parent.
    gameObject()->UpdateActiveInHierarchy(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    Scene* s = gameObject()->scene();
    if (!s) return 0;
    auto& roots = s->GetRootGameObjects();
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>* list = parent_ ? &parent_->children_ : nullptr;
    if (!list) {
        Scene* s = gameObject()->scene();
        if (!s) return;
        auto& roots = s->roots_;
        auto it = std::find(roots.begin(), roots.end(), gameObject());
        if (it == roots.end()) return;
        roots.erase(it);
        index = std::clamp(index, 0, static_cast<int>(roots.size()));
        roots.insert(roots.begin() + index, gameObject());
        return;
    }
    auto it = std::find(list->begin(), list->end(), this);
    if (it == list->end()) return;
    list->erase(it);
    // Clamped after the erase, so index means the final place: moving A to 2 in A,B,C leaves B,C,
    // and inserting at 2 gives B,C,A.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, this);
    OnTransformChanged();
}

void Transform::SetAsLastSibling() {
    // Any index past the end is clamped to the last place.
    SetSiblingIndex(1 << 30);
}

// Empty steps are skipped, so "a//b" equals "a/b" and an empty path returns this transform. Each
// step takes the first child with that name and never backtracks to a later namesake.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
    // Iterates over a copy, because SetParent erases each child from children_.
    auto kids = children_;
    for (Transform* c : kids)
        c->SetParent(nullptr, true);
}

}  // namespace engine
