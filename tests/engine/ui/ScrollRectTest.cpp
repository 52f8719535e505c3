/*
 * Drives a horizontal ScrollRect through the scripted pointer, frame by frame, and checks where
 * the content ends up, which drag events were logged and what can still be hit. The content's x
 * runs from 0 at the first page to -1200 at the last, as 600 of its 1800 units are visible.
 * Pointer distances are in pixels, so they count 1.5 times in canvas units.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ScrollRect.hpp"

namespace ui_test {
namespace {

// A 600-unit viewport over a 1800-unit strip of three pages, as the shop's page strip.
class ScrollRectTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = MakeCentred("View", root(), {}, {600, 400});
        view->gameObject()->AddComponent<Image>();
        view->gameObject()->AddComponent<RectMask2D>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        // Pinned to the view's left edge and stretched to its height, with the pivot on the left,
        // so an x of 0 means the first page is showing.
        content = MakeRect("Content", view, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {1800, 0});
        scroll->content = content;
        scroll->vertical = false;
        scroll->onBeginDrag.AddListener([this](PointerEventData&) { log.push_back("begin"); });
        scroll->onDrag.AddListener([this](PointerEventData&) { log.push_back("drag"); });
        scroll->onEndDrag.AddListener([this](PointerEventData&) { log.push_back("end"); });
        // Runs one frame so that the layout and the scroll view are set up before a test touches
        // them.
        Frames(1);
    }
    // Drags by `dx` screen pixels in `steps` frames, then releases.
    void Drag(float dx, int steps) {
        Vector2 p = Px({0, 0});
        pointer->Press(p);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            // Every step gets its own frame; -200 in 4 steps gives -50, -100, -150 and -200, and
            // the last one lands exactly on the target.
            pointer->MoveTo(p + Vector2(dx * i / steps, 0));
            Frames(1);
        }
        pointer->Release();
        Frames(1);
    }
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<std::string> log;
};

TEST_F(ScrollRectTest, ADragMovesTheContentAndReportsBeginDragAndEnd) {
    scroll->inertia = false;
    Drag(-200, 4);  // 200 px = 300 canvas units to the left
    // The full 300 units are expected, so the distance covered before the drag is recognised must
    // not be lost.
    EXPECT_NEAR(content->anchoredPosition().x, -300, 0.5f);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-4f);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "begin");
    EXPECT_EQ(log.back(), "end");
    for (size_t i = 1; i + 1 < log.size(); ++i)
        EXPECT_EQ(log[i], "drag");
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 300.0f / 1200.0f, 1e-3f);
}

TEST_F(ScrollRectTest, ReleasedContentGlidesOnAndSlowsDown) {
    Drag(-200, 4);
    float atRelease = content->anchoredPosition().x;
    EXPECT_LT(scroll->velocity.x, 0);
    Frames(10);
    EXPECT_LT(content->anchoredPosition().x, atRelease);
    float later = std::fabs(scroll->velocity.x);
    Frames(120);
    EXPECT_LT(std::fabs(scroll->velocity.x), later);
    // It never leaves the strip: the elastic end pulls it back inside.
    Frames(120);
    EXPECT_GE(content->anchoredPosition().x, -1200 - 0.5f);
}

TEST_F(ScrollRectTest, DraggingPastTheStartSpringsBack) {
    // With inertia off, the return to 0 can be put down to the elastic end alone.
    scroll->inertia = false;
    Drag(150, 3);
    EXPECT_GT(content->anchoredPosition().x, 0);
    Frames(120);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 0.5f);
}

TEST_F(ScrollRectTest, WithDraggingForbiddenTheContentStaysButTheStepsAreStillReported) {
    // Vertical movement is already off from SetUp, so no axis is left to move.
    scroll->horizontal = false;
    Drag(-200, 4);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-4f);
    EXPECT_EQ(log.front(), "begin");
    EXPECT_EQ(log.back(), "end");
}

TEST_F(ScrollRectTest, AButtonOnTheContentFiresOnATapButNotOnASwipe) {
    int clicks = 0;
    auto* img = MakeImage("Slot", content, {}, {200, 200});
    img->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
    // 300 is the middle of the first page, which lies at the view's centre, where Click and Drag
    // press.
    img->rectTransform()->set_anchoredPosition({300, 0});
    img->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Frames(1);
    Click(Px({0, 0}));
    EXPECT_EQ(clicks, 1);
    // The content follows the pointer, so the release still happens over the same button; it is
    // the drag that has to suppress the click.
    Drag(-200, 4);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollRectTest, ContentOutsideTheViewportIsClippedAndNotHit) {
    auto* far = MakeImage("Far", content, {}, {200, 200});
    far->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
    far->rectTransform()->set_anchoredPosition({1500, 0});
    Frames(1);
    PointerEventData probe;
    // The content's left edge is 300 units left of the centre, so this is the middle of the far
    // image, well outside the view.
    probe.position = Px({1500 - 300, 0});
    std::vector<RaycastResult> hits;
    EventSystem::current()->RaycastAll(probe, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(ScrollRectTest, NormalizedPositionPlacesTheContent) {
    scroll->set_horizontalNormalizedPosition(1.0f);
    EXPECT_NEAR(content->anchoredPosition().x, -1200, 1e-2f);
    // Half of the 1200 scrollable units. Both setters are checked without running a frame, so they
    // must move the content at once.
    scroll->set_normalizedPosition({0.5f, 0});
    EXPECT_NEAR(content->anchoredPosition().x, -600, 1e-2f);
}

}  // namespace
}  // namespace ui_test
