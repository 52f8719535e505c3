#include <gtest/gtest.h>

#include "UiFixture.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/Text.hpp"

namespace ui_test {
namespace {

class LayoutTest : public UiTest {
protected:
    // A 1000x400 container centred on the canvas (canvas-local corner at (-500, 200) from the centre).
    RectTransform* Container() { return MakeCentred("Row", root(), {}, {1000, 400}); }
    RectTransform* Child(RectTransform* parent, const char* name, Vector2 size) {
        return MakeCentred(name, parent, {}, size);
    }
    // A child's rectangle relative to its parent's upper-left corner: (left, top, width, height), y down.
    static Rect FromTopLeft(const RectTransform* child) {
        auto* parent = static_cast<const RectTransform*>(child->parent());
        Rect pr = parent->rect();
        Vector3 c[4];
        child->GetLocalCorners(c);
        Vector3 off = child->localPosition();
        return {c[0].x + off.x - pr.xMin(), pr.yMax() - (c[1].y + off.y), c[2].x - c[0].x, c[1].y - c[0].y};
    }
};

TEST_F(LayoutTest, AHorizontalGroupPlacesChildrenInARowWithPaddingSpacingAndAlignment) {
    auto* row = Container();
    auto* g = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    g->padding = {20, 0, 30, 0};
    g->spacing = 10;
    g->childAlignment = TextAnchor::MiddleCenter;
    g->childControlWidth = g->childControlHeight = false;
    g->childForceExpandWidth = g->childForceExpandHeight = false;
    auto* a = Child(row, "A", {100, 50});
    auto* b = Child(row, "B", {200, 80});
    auto* hidden = Child(row, "Hidden", {300, 80});
    hidden->gameObject()->SetActive(false);
    auto* free = Child(row, "Free", {300, 80});
    free->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    // The block is 310 wide, centred in the 980 left after the padding: it starts at 20 + 335.
    Rect ra = FromTopLeft(a), rb = FromTopLeft(b);
    EXPECT_NEAR(ra.x, 355, 1e-3f);
    EXPECT_NEAR(rb.x, 465, 1e-3f);
    // Vertically each child is centred in the 370 below the top padding.
    EXPECT_NEAR(ra.y, 30 + (370 - 50) / 2.0f, 1e-3f);
    EXPECT_NEAR(rb.y, 30 + (370 - 80) / 2.0f, 1e-3f);
    EXPECT_NEAR(g->preferredWidth(), 20 + 100 + 10 + 200, 1e-3f);
    EXPECT_TRUE(free->anchoredPosition() == Vector2::zero());
}

TEST_F(LayoutTest, ControlledAndExpandedChildrenShareTheRowByTheirLayoutSizes) {
    auto* row = Container();
    auto* g = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    g->spacing = 20;
    auto* a = Child(row, "A", {10, 10});
    auto* b = Child(row, "B", {10, 10});
    auto* le = b->gameObject()->AddComponent<LayoutElement>();
    le->preferredWidthValue = 300;
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    // 980 to share: B gets its 300 plus half the 680 surplus, A the other half.
    EXPECT_NEAR(FromTopLeft(a).width, 340, 1e-3f);
    EXPECT_NEAR(FromTopLeft(b).width, 640, 1e-3f);
    EXPECT_NEAR(FromTopLeft(b).x, 360, 1e-3f);
    EXPECT_NEAR(FromTopLeft(a).height, 400, 1e-3f);
}

TEST_F(LayoutTest, AVerticalGroupStacksFromTheTop) {
    auto* col = Container();
    auto* g = col->gameObject()->AddComponent<VerticalLayoutGroup>();
    g->spacing = 5;
    g->padding.top = 10;
    g->childForceExpandHeight = false;
    for (float h : {60.0f, 90.0f}) {
        auto* c = Child(col, "Item", {10, 10});
        c->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = h;
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(col);
    auto* c0 = static_cast<RectTransform*>(col->GetChild(0));
    auto* c1 = static_cast<RectTransform*>(col->GetChild(1));
    EXPECT_NEAR(FromTopLeft(c0).y, 10, 1e-3f);
    EXPECT_NEAR(FromTopLeft(c1).y, 75, 1e-3f);
    EXPECT_NEAR(FromTopLeft(c1).height, 90, 1e-3f);
    EXPECT_NEAR(FromTopLeft(c1).width, 1000, 1e-3f);
}

// The canvas lays out every frame, but remembers which elements carry layout components: one added or
// removed after the first frames must count from the next frame on.
TEST_F(LayoutTest, AGroupAddedOrRemovedLaterTakesEffectAtTheNextFrame) {
    auto* col = Container();
    auto* a = Child(col, "A", {10, 10});
    auto* b = Child(col, "B", {10, 10});
    for (RectTransform* c : {a, b})
        c->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 100;
    Frames(2);
    EXPECT_NEAR(FromTopLeft(b).y, 195, 1e-3f);  // centred, untouched
    auto* g = col->gameObject()->AddComponent<VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    Frames(1);
    EXPECT_NEAR(FromTopLeft(a).y, 0, 1e-3f);
    EXPECT_NEAR(FromTopLeft(b).y, 100, 1e-3f);
    EXPECT_NEAR(FromTopLeft(b).width, 1000, 1e-3f);
    // While the group is there it puts a moved child back; once it is gone, the child stays put.
    const Vector2 placed = b->anchoredPosition();
    b->set_anchoredPosition(placed + Vector2(0, -30));
    Frames(1);
    EXPECT_NEAR(FromTopLeft(b).y, 100, 1e-3f);
    Object::Destroy(g);
    Frames(1);
    b->set_anchoredPosition(placed + Vector2(0, -30));
    Frames(1);
    EXPECT_NEAR(FromTopLeft(b).y, 130, 1e-3f);
}

TEST_F(LayoutTest, AGridFillsRowsOfAFixedColumnCount) {
    auto* grid = Container();
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 20};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    g->padding = {5, 0, 7, 0};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(Child(grid, "Cell", {1, 1}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    const float expected[5][2] = {{5, 7}, {115, 7}, {225, 7}, {5, 77}, {115, 77}};
    for (int i = 0; i < 5; ++i) {
        Rect r = FromTopLeft(cells[static_cast<size_t>(i)]);
        EXPECT_NEAR(r.x, expected[i][0], 1e-3f) << i;
        EXPECT_NEAR(r.y, expected[i][1], 1e-3f) << i;
        EXPECT_NEAR(r.width, 100, 1e-3f);
    }
    EXPECT_NEAR(g->preferredHeight(), 7 + 50 + 20 + 50, 1e-3f);
}

TEST_F(LayoutTest, AFitterSizesScrollContentToItsRowOnTheNextRebuild) {
    auto* content = MakeRect("Content", root(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {10, 200});
    auto* g = content->gameObject()->AddComponent<HorizontalLayoutGroup>();
    g->spacing = 50;
    g->childControlWidth = false;
    auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i)
        Child(content, "Page", {400, 10});
    Frames(1);
    EXPECT_NEAR(content->rect().width, 3 * 400 + 2 * 50, 1e-3f);
    // A page added at run time is placed by the next canvas update, or at once on request.
    auto* extra = Child(content, "Page", {400, 10});
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    EXPECT_NEAR(FromTopLeft(extra).x, 3 * 450, 1e-3f);
    EXPECT_NEAR(content->rect().width, 4 * 400 + 3 * 50, 1e-3f);
}

}  // namespace
}  // namespace ui_test
