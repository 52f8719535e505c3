/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle and a local position,
 * and keeps both sides in step. Setters store their value, call ApplyLocalPosition to write the
 * local position, then RectChanged if the rectangle itself may differ. OnTransformChanged runs the
 * other way, reading an outside move or a new parent back into the anchored position. Both
 * directions share syncedLocal_ and syncedParent_ as the last agreed state, and writing_ marks the
 * class's own writes. SyncTree hands rectangles down the tree to repair elements whose parent
 * changed size unannounced.
 */
#include "engine/ui/RectTransform.hpp"
#include "engine/core/FastCast.hpp"
#include "engine/core/GameObject.hpp"

namespace engine::ui {

namespace {
// Compares exactly, with no tolerance, so even a tiny outside move is noticed.
bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
}  // namespace

Rect RectTransform::ParentRect() const {
    if (auto* p = FastCast<const RectTransform>(parent())) return p->rect();
    return {};
}

// Reads the anchors' span at the pivot's fraction. With anchors 0.2 and 0.6, pivot 0.5 and a
// parent 200 wide starting at -100, the fraction is 0.4 and the reference is -100 + 80 = -20.
Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    Vector2 a{Mathf::LerpUnclamped(anchorMin_.x, anchorMax_.x, pivot_.x),
              Mathf::LerpUnclamped(anchorMin_.y, anchorMax_.y, pivot_.y)};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

Rect RectTransform::rect() const {
    return RectIn(ParentRect());
}

// Anchors apart take a share of the parent, and sizeDelta_ adds to it: parent width 200, anchors 0
// and 1 and delta -20 give 180. With pivot 0.5 the rectangle then starts at -90.
Rect RectTransform::RectIn(const Rect& pr) const {
    Vector2 size{pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::ApplyLocalPosition() {
    Vector2 ref = AnchorReference(ParentRect());
    Vector3 target{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, localPosition().z};
    if (!Same(target, localPosition())) {
        writing_ = true;
        set_localPosition(target);
        writing_ = false;
    }
    // Recorded even when nothing was written, since the parent may be new while the position
    // happens to match; otherwise the next check would see a reparenting again.
    syncedLocal_ = target;
    syncedParent_ = parent();
}

void RectTransform::RectChanged() {
    ++rectVersion_;
    for (Transform* c : children()) {
        auto* rt = FastCast<RectTransform>(c);
        if (!rt) continue;
        rt->ApplyLocalPosition();
        // A child's own rectangle only follows ours when its anchors are apart; its pivot point
        // moves either way (done above).
        if (rt->anchorMin_.x != rt->anchorMax_.x || rt->anchorMin_.y != rt->anchorMax_.y) rt->RectChanged();
    }
}

void RectTransform::OnTransformChanged() {
    if (writing_) return;
    if (parent() != syncedParent_) {
        // Reparented. An untouched local position means the caller kept the local values (the
        // anchored ones then stay, as a prefab placed under a new parent expects); a moved one means
        // the world position was kept, so the anchored position follows it.
        if (Same(localPosition(), syncedLocal_)) {
            ApplyLocalPosition();
        } else {
            Vector2 ref = AnchorReference(ParentRect());
            anchoredPosition_ = {localPosition().x - ref.x, localPosition().y - ref.y};
            syncedLocal_ = localPosition();
            syncedParent_ = parent();
        }
        RectChanged();
        return;
    }
    // Moved from outside under the same parent: the anchored position absorbs the move. Children
    // are left alone because the rectangle does not depend on position.
    if (!Same(localPosition(), syncedLocal_)) {
        Vector2 ref = AnchorReference(ParentRect());
        anchoredPosition_ = {localPosition().x - ref.x, localPosition().y - ref.y};
        syncedLocal_ = localPosition();
    }
}

void RectTransform::set_anchorMin(Vector2 v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::set_anchorMax(Vector2 v) {
    SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    ApplyLocalPosition();
    RectChanged();
}

void RectTransform::set_pivot(Vector2 v) {
    pivot_ = v;
    ApplyLocalPosition();
    RectChanged();
}

// No RectChanged here: the rectangle is relative to the pivot, so moving the element alters
// neither its size nor its children's layout.
void RectTransform::set_anchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    ApplyLocalPosition();
}

Vector3 RectTransform::anchoredPosition3D() const {
    return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z};
}

void RectTransform::set_anchoredPosition3D(Vector3 v) {
    anchoredPosition_ = {v.x, v.y};
    Vector3 lp = localPosition();
    // The depth is written first, because ApplyLocalPosition keeps whatever z the local position
    // already has.
    if (lp.z != v.z) {
        writing_ = true;
        set_localPosition({lp.x, lp.y, v.z});
        writing_ = false;
    }
    ApplyLocalPosition();
}

void RectTransform::set_sizeDelta(Vector2 v) {
    sizeDelta_ = v;
    ApplyLocalPosition();
    RectChanged();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

// Moves the lower-left corner while the upper-right stays put. Size 100, pivot 0.5, position 0
// puts the corner at -50; asking for -30 gives an offset of 20, size 80 and position 10, so
// offsetMax is still 10 + 40 = 50.
void RectTransform::set_offsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
    ApplyLocalPosition();
    RectChanged();
}

void RectTransform::set_offsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    ApplyLocalPosition();
    RectChanged();
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    const Matrix4x4& m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i)
        corners[i] = m.MultiplyPoint3x4(corners[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Rect pr = ParentRect();
    float parentSize = i == 0 ? pr.width : pr.height;
    Vector2 sd = sizeDelta_;
    sd[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    set_sizeDelta(sd);
}

// Collapses both anchors onto the edge, so sizeDelta_ is the plain size. Right edge, inset 10,
// size 50, pivot 0.5 gives position -35, and the right side lands at -35 + 25 = -10, ten units
// inside.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchorValue = end ? 1.0f : 0.0f;
    anchorMin_[axis] = anchorValue;
    anchorMax_[axis] = anchorValue;
    sizeDelta_[axis] = size;
    anchoredPosition_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    ApplyLocalPosition();
    RectChanged();
}

void RectTransform::SyncTree(const Rect& parentRect, bool shownOnly) {
    const Rect mine = SyncSelf(parentRect);
    for (Transform* c : children())
        if (auto* rt = FastCast<RectTransform>(c); rt && (!shownOnly || rt->gameObject()->activeSelf()))
            rt->SyncTree(mine, shownOnly);
}

// parentRect must equal what ParentRect() would answer, since ApplyLocalPosition asks for it
// again. The first branch handles a move or reparenting; the second catches a reference point that
// shifted under an untouched position. Comparing x and y is enough there, as z is not derived from
// anchors.
Rect RectTransform::SyncSelf(const Rect& parentRect) {
    if (parent() != syncedParent_ || !Same(localPosition(), syncedLocal_)) {
        OnTransformChanged();
    } else {
        Vector2 ref = AnchorReference(parentRect);
        if (localPosition().x != ref.x + anchoredPosition_.x ||
            localPosition().y != ref.y + anchoredPosition_.y)
            ApplyLocalPosition();
    }
    return RectIn(parentRect);
}

void RectTransform::ForceUpdateRectTransforms() {
    SyncTree(ParentRect(), false);
}

void RectTransform::UpdateShownRectTransforms() {
    SyncTree(ParentRect(), true);
}

}  // namespace engine::ui
