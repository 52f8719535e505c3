#pragma once
// The layout system: elements report minimum, preferred and flexible sizes (ILayoutElement);
// controllers (layout groups, size fitters) set the sizes and positions of rectangles from them.
// Rebuilds run for every canvas before it is drawn and before the pointer is routed, and at once with
// LayoutRebuilder::ForceRebuildLayoutImmediate. Sizes are in canvas units; -1 means "no opinion".
#include "engine/core/Behaviour.hpp"

namespace engine::ui {

class RectTransform;

// Nine alignment points, for texts and for children of layout groups.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Insets in canvas units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Bottom-up, before the sizes along that axis are read.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    // The element with the highest priority that has an opinion wins.
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    // Top-down, after the element inputs along that axis were calculated.
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// Overrides the sizes an element reports (priority 1), or takes it out of its parent's layout.
class LayoutElement : public Behaviour, public ILayoutElement {
public:
    bool ignoreLayout = false;
    float minWidthValue = -1, minHeightValue = -1;
    float preferredWidthValue = -1, preferredHeightValue = -1;
    float flexibleWidthValue = -1, flexibleHeightValue = -1;
    int priority = 1;

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }
};

// Sizes its own rectangle to the preferred or minimum size of its content (a text, a layout group).
class ContentSizeFitter : public Behaviour, public ILayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

struct LayoutUtility {
    // axis 0 horizontal, 1 vertical.
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    // True when the element takes part in its parent's layout (active, not ignoring layout).
    static bool TakesPartInLayout(const RectTransform* rect);
};

struct LayoutRebuilder {
    // Lays out the subtree under `root` now (groups, fitters, texts), so positions are right at once.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // Kept for symmetry with deferred rebuilds: every canvas relayouts before drawing anyway.
    static void MarkLayoutForRebuild(RectTransform* rect);
};

}  // namespace engine::ui
