#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace ui_test {
namespace {

// Game components receiving the pointer through the handler interfaces, writing what arrives to a log.
class PressRecorder : public Behaviour,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
public:
    // Not owned. It must be set before an event arrives, since the handlers use it unchecked, and
    // the vector must live as long as events can come.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { log->push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log->push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log->push_back("click"); }
};

// Has no press handlers, so sharing one log with a PressRecorder shows the order of events across
// two objects.
class DragRecorder : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnBeginDrag(PointerEventData&) override { log->push_back("begin"); }
    void OnDrag(PointerEventData&) override { log->push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { log->push_back("end"); }
};

class EventSystemTest : public UiTest {
protected:
    Button* MakeButton(const char* name, Transform* parent, Vector2 pos, Vector2 size, int* clicks) {
        Image* img = MakeImage(name, parent, pos, size);
        auto* b = img->gameObject()->AddComponent<Button>();
        // The lambda keeps the pointer, not the count, so the test's local counter must outlive
        // the last click on the button.
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(EventSystemTest, AClickLandsOnTheTopmostInteractableElementOnly) {
    int back = 0, front = 0;
    MakeButton("Back", root(), {}, {400, 400}, &back);
    Button* frontButton = MakeButton("Front", root(), {}, {200, 200}, &front);
    Frames(1);
    // The centre lies inside both buttons. At x = 150 only the back one is hit, as the front one
    // ends at 100 and the back one at 200.
    Click(Px({0, 0}));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    // Outside the front button but on the back one.
    Click(Px({150, 0}));
    EXPECT_EQ(back, 1);
    // A button that is not interactable still covers what is behind it, and does not fire.
    frontButton->interactable = false;
    Click(Px({0, 0}));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 1);
}

TEST_F(EventSystemTest, AGroupThatBlocksNothingLetsTheClickThroughToWhatIsBehind) {
    int back = 0, front = 0;
    MakeButton("Back", root(), {}, {400, 400}, &back);
    auto* overlay = MakeCentred("Overlay", root(), {}, {600, 600});
    auto* group = overlay->gameObject()->AddComponent<CanvasGroup>();
    MakeButton("Front", overlay, {}, {200, 200}, &front);
    group->blocksRaycasts = false;
    Frames(1);
    // The overlay has no graphic of its own, so only its group matters here: it takes the front
    // button out of the hit test and leaves the back one to answer.
    Click(Px({0, 0}));
    EXPECT_EQ(front, 0);
    EXPECT_EQ(back, 1);

    // Blocking again, but not interactable: the front button swallows the click without firing.
    group->blocksRaycasts = true;
    group->interactable = false;
    Click(Px({0, 0}));
    EXPECT_EQ(front, 0);
    EXPECT_EQ(back, 1);

    // A nested group cannot undo its parent's verdict unless it ignores its parents.
    auto* inner = group->gameObject()->transform()->GetChild(0)->gameObject()->AddComponent<CanvasGroup>();
    // The overlay's only child is the front button, so this group sits on the button itself. Its
    // own interactable flag does not help while the parent group still says no.
    inner->interactable = true;
    Click(Px({0, 0}));
    EXPECT_EQ(front, 0);
    inner->ignoreParentGroups = true;
    Click(Px({0, 0}));
    EXPECT_EQ(front, 1);
}

TEST_F(EventSystemTest, InactiveOrDisabledElementsAreNotHit) {
    int back = 0, front = 0;
    MakeButton("Back", root(), {}, {400, 400}, &back);
    Button* f = MakeButton("Front", root(), {}, {200, 200}, &front);
    f->gameObject()->SetActive(false);
    Click(Px({0, 0}));
    EXPECT_EQ(back, 1);
    f->gameObject()->SetActive(true);
    // The second way out of the hit test: the object is active again and still drawn, but its
    // image no longer takes the pointer. The counter runs on, hence 2 below.
    f->GetComponent<Image>()->raycastTarget = false;
    Click(Px({0, 0}));
    EXPECT_EQ(back, 2);
    EXPECT_EQ(front, 0);
}

// A button over another that cannot be seen: scaled to nothing (whose matrix has no inverse), flat
// along one axis, or in a group faded out. The click goes to the one behind; a front button that is
// merely small, turned or flat along z still takes it.
TEST_F(EventSystemTest, WhatIsScaledToNothingOrFadedOutIsHitByNothing) {
    struct Case {
        const char* name;
        Vector3 scale;
        float groupAlpha;
        bool frontHit;
    };
    const Case cases[] = {
        {"scaled to zero", Vector3::zero(), 1, false}, {"flat along x", {0, 1, 1}, 1, false},
        {"flat along y", {1, 0, 1}, 1, false},         {"faded out", Vector3::one(), 0, false},
        {"flat along z", {1, 1, 0}, 1, true},          {"small", Vector3::one() * 0.3f, 1, true},
        {"half faded", Vector3::one(), 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int back = 0, front = 0;
        Button* backButton = MakeButton("Back", root(), {}, {400, 400}, &back);
        auto* holder = MakeCentred("Holder", root(), {}, {300, 300});
        holder->gameObject()->AddComponent<CanvasGroup>()->alpha = c.groupAlpha;
        Button* frontButton = MakeButton("Front", holder, {}, {300, 300}, &front);
        frontButton->transform()->set_localScale(c.scale);
        Frames(1);
        Click(Px({0, 0}));
        EXPECT_EQ(front, c.frontHit ? 1 : 0);
        EXPECT_EQ(back, c.frontHit ? 0 : 1);
        GameObject::DestroyImmediate(holder->gameObject());
        GameObject::DestroyImmediate(backButton->gameObject());
        Frames(1);
    }
}

// The canvas remembers which elements carry graphics and groups: a graphic or group added or removed
// after the first frames must change what the pointer hits from the next frame on.
TEST_F(EventSystemTest, GraphicsAndGroupsAddedOrRemovedLaterChangeWhatIsHit) {
    int back = 0;
    Button* backButton = MakeButton("Back", root(), {}, {400, 400}, &back);
    auto* late = MakeCentred("Late", root(), {}, {200, 200});
    std::vector<std::string> log;
    // A recorder alone gives the pointer nothing to hit; the object needs a graphic as well. So
    // the first click passes through to the back button.
    late->gameObject()->AddComponent<PressRecorder>()->log = &log;
    Frames(2);
    Click(Px({0, 0}));  // nothing to hit on Late yet
    EXPECT_EQ(back, 1);
    EXPECT_TRUE(log.empty());

    // With an image the same object is hit, and as the later sibling it has the greater depth. The
    // back button's count stays at 1.
    auto* image = late->gameObject()->AddComponent<Image>();
    Click(Px({0, 0}));
    EXPECT_EQ(back, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_GT(image->depth(), backButton->GetComponent<Image>()->depth());

    auto* group = late->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Click(Px({0, 0}));
    EXPECT_EQ(back, 2);
    Object::Destroy(group);
    // Lets the removal of the group take effect before the next click. The log is cleared as well,
    // so that the three entries counted below come from that click alone.
    Frames(1);
    log.clear();
    Click(Px({0, 0}));
    EXPECT_EQ(back, 2);
    EXPECT_EQ(log.size(), 3u);

    // The recorder stays but its graphic goes, which brings back the starting state: the click
    // reaches the back button again.
    Object::Destroy(image);
    Frames(1);
    Click(Px({0, 0}));
    EXPECT_EQ(back, 3);
}

TEST_F(EventSystemTest, ListenersCanBeReplaced) {
    int first = 0, second = 0;
    Button* b = MakeButton("B", root(), {}, {200, 200}, &first);
    // Drops the counting listener that MakeButton added, so only the second one may fire.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([&] { ++second; });
    Click(Px({0, 0}));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// The panel has no graphic, so the hit lands on the icon. The icon has no handlers, and the events
// go up to the nearest ancestor that does.
TEST_F(EventSystemTest, HandlersOnAParentReceiveEventsOfAChildGraphic) {
    std::vector<std::string> log;
    auto* panel = MakeCentred("Panel", root(), {}, {300, 300});
    panel->gameObject()->AddComponent<PressRecorder>()->log = &log;
    MakeImage("Icon", panel, {}, {100, 100});
    Click(Px({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(EventSystemTest, ADragPastTheThresholdCancelsTheClickAndReportsItsSteps) {
    // A pressable item on a draggable strip, as shop slots on the page strip.
    std::vector<std::string> log;
    auto* strip = MakeImage("Strip", root(), {}, {600, 600});
    strip->gameObject()->AddComponent<DragRecorder>()->log = &log;
    auto* item = MakeImage("Item", strip->transform(), {}, {200, 200});
    item->gameObject()->AddComponent<PressRecorder>()->log = &log;
    pointer->Press(Px({0, 0}));
    Frames(1);
    pointer->MoveTo(Px({0, 0}) + Vector2(5, 0));  // under the 10 px threshold
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"down"}));
    pointer->MoveTo(Px({0, 0}) + Vector2(30, 0));
    Frames(1);
    pointer->MoveTo(Px({0, 0}) + Vector2(60, 0));
    Frames(1);
    pointer->Release();
    Frames(1);
    // The item takes the press and the strip the drag. Crossing the threshold at 30 px gives
    // begin, then an early up that ends the item's press, then the first drag; 60 px gives the
    // second drag and the release gives end. No click may follow.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "begin", "up", "drag", "drag", "end"}));
}

TEST_F(EventSystemTest, PointerOverTheInterfaceIsReported) {
    MakeImage("Panel", root(), {}, {300, 300});
    pointer->MoveTo(Px({0, 0}));
    Frames(1);
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
    pointer->MoveTo(Px({400, 0}));
    Frames(1);
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());

    PointerEventData probe;
    // The probe has its own position, so the result does not depend on the real pointer, which now
    // rests outside the panel.
    probe.position = Px({10, 10});
    std::vector<RaycastResult> hits;
    EventSystem::current()->RaycastAll(probe, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name, "Panel");
}

TEST_F(EventSystemTest, ATouchIsRoutedLikeTheMouse) {
    // Destroys the old pointer first; assigning the new one directly would have both alive for a
    // moment.
    pointer.reset();
    pointer = std::make_unique<ScriptedPointer>(0);
    int clicks = 0;
    MakeButton("B", root(), {}, {200, 200}, &clicks);
    Click(Px({0, 0}));
    EXPECT_EQ(clicks, 1);
    // Once the touch has ended nothing hovers, although its last position was over the button.
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
}

}  // namespace
}  // namespace ui_test
