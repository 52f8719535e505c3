#pragma once
// The transform of every interface element: a rectangle laid out inside its parent's rectangle by
// anchors (fractions of the parent), a pivot (fraction of itself), an anchored position and a size
// delta, all in canvas units. Rotation and scale come from Transform. Created with
// GameObject::Create<RectTransform>(name, parent).
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"

namespace engine::ui {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    Vector2 anchorMin() const { return anchorMin_; }
    void set_anchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void set_anchorMax(Vector2 v);
    // Both anchors at once (one relayout instead of two).
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 pivot() const { return pivot_; }
    void set_pivot(Vector2 v);
    // The pivot's offset from the anchor reference point (the anchors' rectangle, read at the pivot).
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void set_anchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void set_anchoredPosition3D(Vector3 v);
    // Size relative to the distance between the anchors (the plain size when both anchors meet).
    Vector2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(Vector2 v);
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 v);

    // The rectangle in this transform's own space (the pivot is at the origin).
    Rect rect() const;
    // Corners in local or world space: bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Puts the local position back in step with the anchored values (after an Instantiate under a
    // parent of another size, which does not announce itself), for this transform and its subtree.
    void ForceUpdateRectTransforms();
    // The canvas's pass every frame: the same, leaving out hidden subtrees (inactive objects), which
    // are put in step by the first pass after they are shown, before anything draws or hits them.
    void UpdateShownRectTransforms();

    // Bumped whenever the rectangle (size, anchors, pivot or the parent's rectangle) changes.
    uint32_t rectVersion() const { return rectVersion_; }

    // Internal, for the canvas and layout passes: which of detail::UIPart this object's components
    // are, remembered until its components change (stamps are never reused, so a copy's is stale).
    uint32_t uiParts() const {
        return partsStamp_ == gameObject()->componentsStamp() ? parts_ : RefreshParts();
    }

protected:
    void OnTransformChanged() override;

private:
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parentRect) const;
    // Writes the local position the anchored values call for.
    void ApplyLocalPosition();
    // The rectangle changed: children follow.
    void RectChanged();
    // The rectangle within a parent rectangle (rect() asks its parents, up to the root, each time).
    Rect RectIn(const Rect& parentRect) const;
    // Puts this subtree in step; the parent's rectangle is handed down instead of asked again per node.
    void SyncTree(const Rect& parentRect, bool shownOnly);
    // The same for this element alone; answers its rectangle, for its children. The canvas walks its
    // shown elements this way while it collects them.
    Rect SyncSelf(const Rect& parentRect);
    friend class Canvas;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};
    // What ApplyLocalPosition last wrote, to tell our own writes from outside moves and reparenting.
    Vector3 syncedLocal_;
    const Transform* syncedParent_ = nullptr;
    bool writing_ = false;
    uint32_t rectVersion_ = 1;
    uint32_t RefreshParts() const;
    mutable uint64_t partsStamp_ = 0;
    mutable uint32_t parts_ = 0;
};

}  // namespace engine::ui
