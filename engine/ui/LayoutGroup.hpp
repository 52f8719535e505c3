/*
 * Declares containers that are measured like any element and also arrange their own children,
 * which lets them nest. Input passes store totals per axis, the size getters report these to a
 * parent group or a fitter, and set passes turn them into child rectangles. The horizontal input
 * pass must come first, since it refreshes the child list shared by the others.
 */
#pragma once
// Layout groups place their active children (those not ignoring layout) in a row, a column or a grid,
// with padding, spacing and an alignment for the block of children. Children are anchored to the
// group's upper-left corner while laid out.
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/Layout.hpp"

namespace engine::ui {

class RectTransform;

// Keeps the default layout priority 0, so an enabled LayoutElement on the same object, at priority
// 1 by default, overrides the totals where it has an opinion.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Overrides must call this version before they use rectChildren().
    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_.x; }
    float preferredWidth() const override { return totalPreferred_.x; }
    float flexibleWidth() const override { return totalFlexible_.x; }
    float minHeight() const override { return totalMin_.y; }
    float preferredHeight() const override { return totalPreferred_.y; }
    float flexibleHeight() const override { return totalFlexible_.y; }

protected:
    RectTransform* rectTransform() const;
    // The children taking part, in sibling order (refreshed at each horizontal pass).
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    // pos is measured from the left or top edge and grows to the right or downwards.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size, float scale = 1.0f);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);

private:
    std::vector<RectTransform*> rectChildren_;
    // Indexed by axis, x for widths and y for heights; written only through SetLayoutInputForAxis.
    Vector2 totalMin_, totalPreferred_, totalFlexible_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // Gives each child a flexible size of at least 1, so spare space is shared out even among
    // children that ask for none.
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    // True: the group sets the children's sizes from their layout sizes; false: it only moves them.
    bool childControlWidth = true;
    bool childControlHeight = true;
    // Multiplies the measured sizes by the child's local scale on that axis.
    bool childScaleWidth = false;
    bool childScaleHeight = false;
    // Reverses the order of placement only; the list of children stays in sibling order.
    bool reverseArrangement = false;

protected:
    // isVertical is the direction of the group, axis the one being measured; where they differ,
    // sizes are not summed but the largest counts.
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class GridLayoutGroup : public LayoutGroup {
public:
    // The numeric order is used in arithmetic by SetCellsAlongAxis, so values must not be
    // reordered.
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    // Replaces the children's own sizes; their layout sizes are not consulted.
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    // Columns or rows, depending on constraint; ignored when Flexible, and values below 1 count as
    // 1.
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    // Axis 0 sets sizes, axis 1 places the cells on both axes.
    void SetCellsAlongAxis(int axis);
};

}  // namespace engine::ui
