/*
 * Measures the children of a layout group and places them in a row, a column or a grid. The
 * horizontal input pass collects the participating children, and the later passes reuse that list.
 * Input passes store minimum, preferred and flexible totals per axis; set passes compare those
 * totals or the cell counts with the group's actual rectangle and hand each child a position
 * measured from the upper-left corner. For each axis the input pass has to run before the set
 * pass, and the horizontal axis before the vertical one.
 */
#include "engine/ui/LayoutGroup.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine::ui {

// Null when the object carries a plain Transform, so callers check the result before reading its
// rectangle.
RectTransform* LayoutGroup::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

// Rebuilds the child list from scratch. Derived groups call this before measuring; without it they
// would work on the children of the previous pass.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    for (Transform* c : transform()->children()) {
        auto* rt = dynamic_cast<RectTransform*>(c);
        if (rt && LayoutUtility::TakesPartInLayout(rt)) rectChildren_.push_back(rt);
    }
}

// TextAnchor runs row by row, three per row, so the remainder gives the column and the quotient
// the row, each as 0, 0.5 or 1. MiddleRight is 5: 5 % 3 = 2 gives 1.0 horizontally, 5 / 3 = 1
// gives 0.5 vertically.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Distance from the left or top edge to the block of children. With width 300, padding 10 on both
// sides and a block of 200, the surplus is 80; centred, the block starts at 10 + 40 = 50. A block
// that is too large makes the surplus negative, so a centred one sticks out on both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    RectTransform* rt = rectTransform();
    float available = rt ? (axis == 0 ? rt->rect().width : rt->rect().height) : 0;
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

// Places the child's near edge pos units from the group's left or top edge and sets its size on
// that axis. The anchored position refers to the pivot, so the part of the scaled size before the
// pivot is added: pos 10, size 100, pivot 0.5 gives 60, or 35 at scale 0.5. Vertically y grows
// upwards, hence the negative sign and 1 - pivot.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size, float scale) {
    if (!child) return;
    Vector2 up{0, 1};
    // Anchors come first: sizeDelta equals the real size only when both anchors meet in one point.
    if (!(child->anchorMin() == up) || !(child->anchorMax() == up)) child->SetAnchors(up, up);
    Vector2 sd = child->sizeDelta();
    if (sd[axis] != size) {
        sd[axis] = size;
        child->set_sizeDelta(sd);
    }
    Vector2 ap = child->anchoredPosition();
    ap[axis] = axis == 0 ? pos + size * child->pivot()[axis] * scale
                         : -pos - size * (1.0f - child->pivot()[axis]) * scale;
    if (!(ap == child->anchoredPosition())) child->set_anchoredPosition(ap);
}

// Variant that moves the child and keeps its size, for groups that do not control that axis.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    if (!child) return;
    Vector2 up{0, 1};
    if (!(child->anchorMin() == up) || !(child->anchorMax() == up)) child->SetAnchors(up, up);
    float size = child->sizeDelta()[axis];
    Vector2 ap = child->anchoredPosition();
    ap[axis] = axis == 0 ? pos + size * child->pivot()[axis] : -pos - size * (1.0f - child->pivot()[axis]);
    if (!(ap == child->anchoredPosition())) child->set_anchoredPosition(ap);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    // An uncontrolled child is rigid: its current size serves as both minimum and preferred size.
    if (!controlSize) {
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children too; their cell then grows while their own size stays the
    // same.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

// Sums the children along the group's direction and takes the largest across it. A row with
// preferred widths 50 and 70, spacing 10 and padding 5 + 5 gets 10 + 60 + 80 - 10 = 140; with
// heights 20 and 30 and the same vertical padding it gets 30 + 10 = 40.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis is not the one the children are lined up on: height for a row, width for
    // a column.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& kids = rectChildren();
    for (RectTransform* child : kids) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (useScale) {
            float s = child->localScale()[axis];
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop added a spacing after each child, one more than there are gaps. An empty group
    // added none.
    if (!alongOtherAxis && !kids.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Turns the stored totals into child positions, so CalcAlongAxis must have run for the same axis
// and direction.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    float size = axis == 0 ? rt->rect().width : rt->rect().height;
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignmentOnAxis = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& kids = rectChildren();
    const int n = static_cast<int>(kids.size());
    auto childAt = [&](int i) { return kids[reverseArrangement ? n - 1 - i : i]; };
    if (alongOtherAxis) {
        float innerSize = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (int i = 0; i < n; ++i) {
            RectTransform* child = childAt(i);
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            float scale = useScale ? child->localScale()[axis] : 1.0f;
            // With size 200 and padding 10 + 10, a child with minimum 20 and preferred 60 gets 60
            // when rigid, but the full inner 180 when flexible.
            float required = Mathf::Clamp(innerSize, min, flexible > 0 ? size : preferred);
            float start = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required, scale);
            } else {
                // The child keeps its size and is aligned inside its cell: a height of 60 in a
                // cell of 180 moves down by 60 when centred.
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignmentOnAxis;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float itemFlexibleMultiplier = 0;
    // Space beyond the preferred total goes to flexible children in proportion: size 200,
    // preferred 140 and a flexible total of 3 give 20 per unit. If nothing is flexible, the block
    // is aligned as a whole; its padding is taken off there because GetStartOffset adds it again.
    float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0) {
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(
                axis, GetTotalPreferredSize(axis) - (axis == 0 ? padding.horizontal() : padding.vertical()));
        else if (GetTotalFlexibleSize(axis) > 0)
            itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // Share of the way from minimum to preferred that fits: size 100 between 80 and 140 gives a
    // third. Below the minimum it is 0 and the children overflow; above the preferred size it is
    // 1. Equal totals are skipped to avoid dividing by zero.
    float minMaxLerp = 0;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) /
                                    (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (int i = 0; i < n; ++i) {
        RectTransform* child = childAt(i);
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float scale = useScale ? child->localScale()[axis] : 1.0f;
        float childSize =
            Mathf::LerpUnclamped(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize, scale);
        } else {
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignmentOnAxis;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so an uncontrolled child still uses
        // up its whole share.
        pos += childSize * scale + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, true);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren().size());
    int minColumns, preferredColumns;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns =
            static_cast<int>(std::ceil(count / static_cast<float>(std::max(1, constraintCount)) - 0.001f));
    } else {
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    // Each column brings one spacing and the last is taken off: 3 columns of 100 with spacing 10
    // need 320 plus padding. The -1 states no opinion on flexible size.
    SetLayoutInputForAxis(padding.horizontal() + (cellSize.x + spacing.x) * minColumns - spacing.x,
                          padding.horizontal() + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1,
                          0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren().size());
    int minRows;
    if (constraint == Constraint::FixedColumnCount) {
        minRows =
            static_cast<int>(std::ceil(count / static_cast<float>(std::max(1, constraintCount)) - 0.001f));
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = std::max(1, constraintCount);
    } else {
        // Reads the width that the horizontal set pass has just settled. One spacing is added
        // because the last column needs none after it: at width 320 without padding, cells of 100
        // and spacing 10 give 330 / 110 = 3 columns, and 7 children need 3 rows.
        float width = rectTransform() ? rectTransform()->rect().width : 0;
        int cellCountX =
            std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                    (cellSize.x + spacing.x))));
        minRows = static_cast<int>(std::ceil(count / static_cast<float>(cellCountX)));
    }
    float minSpace = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    SetCellsAlongAxis(0);
}
void GridLayoutGroup::SetLayoutVertical() {
    SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& kids = rectChildren();
    const int count = static_cast<int>(kids.size());
    if (axis == 0) {
        // Sizes only: positions need both axes' cell counts, which the vertical pass has.
        for (RectTransform* child : kids) {
            Vector2 up{0, 1};
            if (!(child->anchorMin() == up) || !(child->anchorMax() == up)) child->SetAnchors(up, up);
            // Done in the horizontal pass so that groups nested in the cells already find their
            // final size.
            if (!(child->sizeDelta() == cellSize)) child->set_sizeDelta(cellSize);
        }
        return;
    }
    RectTransform* rt = rectTransform();
    // The clamps below use count as an upper bound and need it to be at least 1.
    if (!rt || count == 0) return;
    float width = rt->rect().width, height = rt->rect().height;
    int cellCountX = 1, cellCountY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = std::max(1, constraintCount);
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = std::max(1, constraintCount);
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // When cell plus spacing is not positive, the number that fits is unbounded; INT_MAX
        // stands for that and avoids the division.
        cellCountX =
            cellSize.x + spacing.x <= 0
                ? INT_MAX
                : std::max(1,
                           static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                       (cellSize.x + spacing.x))));
        cellCountY =
            cellSize.y + spacing.y <= 0
                ? INT_MAX
                : std::max(1, static_cast<int>(std::floor((height - padding.vertical() + spacing.y + 0.001f) /
                                                          (cellSize.y + spacing.y))));
    }
    // Corner order matters here: an odd value means right, and 2 or more means lower.
    int cornerX = static_cast<int>(startCorner) % 2;
    int cornerY = static_cast<int>(startCorner) / 2;
    // The actual counts cover only occupied cells, so that the alignment moves the visible block.
    // Two children in a grid fixed to 5 columns give actualX = 2.
    int cellsPerMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        actualX = Mathf::Clamp(cellCountX, 1, count);
        actualY = Mathf::Clamp(cellCountY, 1,
                               static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = Mathf::Clamp(cellCountY, 1, count);
        actualX = Mathf::Clamp(cellCountX, 1,
                               static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
    }
    Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                     actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    // Filling runs along the start axis first: with 3 cells per row, child 4 lands in column 1,
    // row 1. Starting from the right or the bottom mirrors the index, so column 0 of 3 becomes
    // column 2.
    for (int i = 0; i < count; ++i) {
        int posX, posY;
        if (startAxis == Axis::Horizontal) {
            posX = i % cellsPerMainAxis;
            posY = i / cellsPerMainAxis;
        } else {
            posX = i / cellsPerMainAxis;
            posY = i % cellsPerMainAxis;
        }
        if (cornerX == 1) posX = actualX - 1 - posX;
        if (cornerY == 1) posY = actualY - 1 - posY;
        SetChildAlongAxis(kids[i], 0, start.x + (cellSize.x + spacing.x) * posX, cellSize.x);
        SetChildAlongAxis(kids[i], 1, start.y + (cellSize.y + spacing.y) * posY, cellSize.y);
    }
}

}  // namespace engine::ui
