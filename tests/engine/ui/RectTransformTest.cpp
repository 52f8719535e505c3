/*
 * Builds small element trees on the fixture's canvas, changes the screen size, a setter, a parent
 * or the sibling order, and compares the outcome with hand-computed values. Corners are read in
 * screen pixels; rects, offsets and anchored positions are in canvas units. The tests that resize
 * the screen call Canvas::ForceUpdateCanvases before they read the layout.
 */
#include <gtest/gtest.h>

#include "UiFixture.hpp"

namespace ui_test {
namespace {

// The rows of rects must keep the order of the rts array in the test below: topLeft, stretched,
// centre, strip, badge.
struct ScreenCase {
    int width, height;
    // Expected pixel rectangles (xMin, xMax, yMin, yMax) of the five elements built below.
    float rects[5][4];
};

// Hand-computed at a portrait phone (2/3 px per unit, canvas 1080x1920) and a landscape window matching
// the width (1.185 px per unit, canvas 1080x607.5).
const ScreenCase kScreens[] = {
    {720,
     1280,
     {{13.333f, 146.667f, 1193.333f, 1260.0f},
      {6.667f, 700.0f, 13.333f, 1253.333f},
      {260.0f, 460.0f, 706.667f, 740.0f},
      {33.333f, 686.667f, 26.667f, 106.667f},
      {110.0f, 143.333f, 1196.667f, 1210.0f}}},
    {1280,
     720,
     {{23.704f, 260.741f, 565.926f, 684.444f},
      {11.852f, 1244.444f, 23.704f, 672.593f},
      {462.222f, 817.778f, 478.519f, 537.778f},
      {59.259f, 1220.741f, 47.407f, 189.63f},
      {195.556f, 254.815f, 571.852f, 595.556f}}},
};

class AnchorsAtScreenSizes : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(AnchorsAtScreenSizes, GiveTheRectanglesThePixelsCallFor) {
    const ScreenCase& sc = GetParam();
    // Elements are built at the default screen and must follow the resize.
    auto* topLeft = MakeRect("TopLeft", root(), {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100});
    auto* stretched = MakeRect("Stretched", root(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    stretched->set_offsetMin({10, 20});
    stretched->set_offsetMax({-30, -40});
    auto* centre = MakeRect("Centre", root(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 100}, {300, 50});
    // The anchors span the full width, so a size of -100 means 100 less than the parent: 980
    // units, from 50 to 1030, or 33.333 to 686.667 px in portrait.
    auto* strip = MakeRect("Strip", root(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-100, 120});
    auto* badge = MakeRect("Badge", topLeft, {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {50, 20});
    // Lays everything out at the old size first, so the resize has earlier rectangles to replace.
    Canvas::ForceUpdateCanvases();

    Screen::SetSize(sc.width, sc.height);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->scaleFactor(), sc.width / 1080.0f, 1e-4f);
    const RectTransform* rts[] = {topLeft, stretched, centre, strip, badge};
    for (int i = 0; i < 5; ++i)
        ExpectRect(rts[i], sc.rects[i][0], sc.rects[i][1], sc.rects[i][2], sc.rects[i][3]);
}

INSTANTIATE_TEST_SUITE_P(Screens, AnchorsAtScreenSizes, ::testing::ValuesIn(kScreens));

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, MatchingHeightScalesByTheHeight) {
    // 1 takes the scale from the height alone: 960 / 1920 = 0.5, which makes the 1080 px width
    // 2160 units. Matching the width would give a scale of 1 here.
    scaler->matchWidthOrHeight = 1.0f;
    Screen::SetSize(1080, 960);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-5f);
    EXPECT_NEAR(root()->rect().height, 1920.0f, 1e-3f);
    EXPECT_NEAR(root()->rect().width, 2160.0f, 1e-3f);
}

TEST_F(RectTransformTest, OffsetsAndSizeSettersKeepEachOtherConsistent) {
    auto* rt = MakeRect("R", root(), {0.2f, 0.1f}, {0.8f, 0.3f}, {0.25f, 0.75f}, {12, -7}, {30, 40});
    Vector2 offMin = rt->offsetMin(), offMax = rt->offsetMax();
    // The offsets start at (4.5, -37) and (34.5, 3). Moving the lower corner has to change size
    // and position together to hold the upper corner still.
    rt->set_offsetMin(offMin + Vector2(5, 6));
    EXPECT_TRUE(rt->offsetMax() == offMax);
    EXPECT_TRUE(rt->offsetMin() == offMin + Vector2(5, 6));

    // The anchors span 0.6 * 1080 = 648 units, so a width of 500 needs a size delta of -148, not
    // 500.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 90);
    EXPECT_NEAR(rt->rect().width, 500, 1e-3f);
    EXPECT_NEAR(rt->rect().height, 90, 1e-3f);

    // Puts the right edge at 1080 - 15 = 1065 units, or 710 px, whatever the anchors were before.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 15, 100);
    Canvas::ForceUpdateCanvases();
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, (1080 - 15) * 2.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(c[2].x - c[0].x, 100 * 2.0f / 3.0f, 1e-3f);
}

TEST_F(RectTransformTest, MovingTheLocalPositionMovesTheAnchoredPosition) {
    auto* rt = MakeRect("R", root(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50});
    rt->set_localPosition(rt->localPosition() + Vector3(10, -20, 0));
    EXPECT_TRUE(rt->anchoredPosition() == Vector2(110, 80));
    rt->set_position(rt->position() + Vector3(2, 0, 0));  // world units are pixels: 3 canvas units
    EXPECT_NEAR(rt->anchoredPosition().x, 113, 1e-3f);
}

TEST_F(RectTransformTest, ElementsFollowTheirParentsNewSizeAndKeepAnchorsWhenReparented) {
    auto* panel = MakeCentred("Panel", root(), {}, {400, 300});
    auto* other = MakeCentred("Other", root(), {200, 0}, {800, 600});
    auto* corner = MakeRect("Corner", panel, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 40});
    // Moves the panel's right edge from 200 to 300 units. The corners are read with no forced
    // canvas update in between, so they must already reflect it.
    panel->set_sizeDelta({600, 300});
    Vector3 c[4];
    corner->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, Px({300 - 10, 0}).x, 1e-3f);

    // Without keeping the world position, the offset of -10 now counts from the new parent's upper
    // right corner, at (600, 300) from the canvas centre.
    corner->SetParent(other, false);
    EXPECT_TRUE(corner->anchoredPosition() == Vector2(-10, -10));
    corner->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, Px({200 + 400 - 10, 0}).x, 1e-3f);
    EXPECT_NEAR(c[2].y, Px({0, 300 - 10}).y, 1e-3f);

    // Keeping the world position instead moves the anchored position.
    corner->SetParent(panel, true);
    corner->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, Px({200 + 400 - 10, 0}).x, 1e-3f);
}

TEST_F(RectTransformTest, AnInstantiatedCopyIsLaidOutByItsNewParent) {
    auto* small = MakeCentred("Small", root(), {}, {100, 100});
    auto* big = MakeCentred("Big", root(), {}, {1000, 1000});
    auto* tpl = MakeRect("Template", small, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {20, 20});
    // The copy keeps its offset of 5 but measures it from the big parent's corner: -495 units from
    // the centre, or 30 px, instead of -45.
    GameObject* copy = Instantiate(tpl->gameObject(), big, false);
    Canvas::ForceUpdateCanvases();
    ExpectRect(copy->transformAs<RectTransform>(), Px({-500 + 5, 0}).x, Px({-500 + 25, 0}).x,
               Px({0, -500 + 5}).y, Px({0, -500 + 25}).y);
}

TEST_F(RectTransformTest, LaterSiblingsDrawOnTopAndReorderingChangesIt) {
    auto* a = MakeImage("A", root(), {}, {100, 100});
    auto* b = MakeImage("B", root(), {}, {100, 100});
    auto* child = MakeImage("AChild", a->transform(), {}, {10, 10});
    Canvas::ForceUpdateCanvases();
    EXPECT_LT(a->depth(), child->depth());
    EXPECT_LT(child->depth(), b->depth());
    // Depth runs parent, its children, then the next sibling, so moving A to the end has to carry
    // its child above B as well.
    a->transform()->SetAsLastSibling();
    Canvas::ForceUpdateCanvases();
    EXPECT_LT(b->depth(), a->depth());
    EXPECT_LT(a->depth(), child->depth());
}

}  // namespace
}  // namespace ui_test
