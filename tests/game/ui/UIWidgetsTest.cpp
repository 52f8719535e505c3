// The shared widgets of the reward screens: the call-to-action button, the point progress bar, the tab
// strip and the page snapper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIProgress.hpp"
#include "game/ui/UIScrollSwipe.hpp"
#include "game/ui/UIToggles.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using engine::ui::RectTransform;

namespace {

class WidgetsTest : public testing_support::EngineTest {
protected:
    GameObject* canvasGo = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        canvasGo = GameObject::Create<RectTransform>("Canvas");
        canvasGo->AddComponent<ui::Canvas>();
    }
    // The time scale is global and some tests set it to 0 to stop the game clock. Putting it back
    // to 1 here, and not at the end of those tests, also covers a test that leaves early.
    void TearDown() override {
        Time::set_timeScale(1);
        EngineTest::TearDown();
    }
    // The parent owns the placement in the hierarchy; callers keep raw pointers, which stay usable
    // while the canvas tree lives.
    GameObject* Rect(const std::string& name, Transform* parent, Vector2 size = {100, 100}) {
        GameObject* go = GameObject::Create<RectTransform>(name, parent);
        go->transformAs<RectTransform>()->set_sizeDelta(size);
        return go;
    }
    // Seconds of frames at 1/100 s (an exact step keeps the cycle arithmetic clean).
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 100)), 0.01); }
};

// A 400 wide button with a flare parked just outside its left edge at x = -50 and a fully
// transparent flash. Those two starting looks are what the tests expect to see again after a stop.
class PerfectButtonTest : public WidgetsTest {
protected:
    UIPerfectButton* cta = nullptr;
    RectTransform* flare = nullptr;
    ui::Image* flash = nullptr;
    ui::Button* button = nullptr;
    GameObject* go = nullptr;

    // The object stays inactive while the parts are wired, so activation finds the flare, the
    // flash and playOnAwake already set. With playOnAwake true the animation is therefore running
    // when Build returns.
    void Build(bool playOnAwake) {
        go = Rect("Revive", canvasGo->transform(), {400, 150});
        go->SetActive(false);
        button = go->AddComponent<ui::Button>();
        GameObject* f = Rect("Flare", go->transform(), {60, 150});
        // The odd y of 7 lets a test notice if the sweep writes anything besides x.
        f->transformAs<RectTransform>()->set_anchoredPosition({-50, 7});
        flare = f->transformAs<RectTransform>();
        auto* flareImage = f->AddComponent<ui::Image>();
        GameObject* fl = Rect("Flash", go->transform(), {400, 150});
        flash = fl->AddComponent<ui::Image>();
        flash->color = Color(1, 1, 1, 0);
        cta = go->AddComponent<UIPerfectButton>();
        cta->flare = flareImage;
        cta->flash = flash;
        cta->playOnAwake = playOnAwake;
        go->SetActive(true);
    }
};

}  // namespace

// Samples one phase twice, a cycle apart. The frames add up to 0.35, 1.75 and 2.6 s, and 2.6 -
// 2.25 brings the last sample back to 0.35 s.
TEST_F(PerfectButtonTest, CycleOfTwoAndAQuarterSecondsOnTheUnscaledClock) {
    Build(true);
    EXPECT_TRUE(cta->isPlaying);
    EXPECT_FLOAT_EQ(cta->CycleDuration(), 2.25f);
    // The game is stopped (an offer over a crash): the button shines anyway.
    Time::set_timeScale(0);
    Seconds(0.35);
    const float flareMid = flare->anchoredPosition().x;
    // Strictly between the two end points of the sweep, -50 and 400 + 50 = 450, so the flare is
    // caught in mid flight.
    EXPECT_GT(flareMid, -50.0f);
    EXPECT_LT(flareMid, 450.0f);
    EXPECT_GT(flash->color.a, 0.2f);
    EXPECT_NE(go->transform()->localScale().x, 1.0f);
    // In the idle tail the flare has crossed (width + 50), the flash and the punch are over.
    Seconds(1.4);  // 1.75 s into the cycle
    EXPECT_NEAR(flare->anchoredPosition().x, 450.0f, 0.01f);
    EXPECT_NEAR(flash->color.a, 0.0f, 0.01f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 1e-4f);
    // One cycle later everything is where it was 0.35 s into the first.
    Seconds(0.85);  // 2.6 s = 2.25 + 0.35
    // Half a unit of slack, since the loop restart need not place the flare on the exact same
    // float.
    EXPECT_NEAR(flare->anchoredPosition().x, flareMid, 0.5f);
    EXPECT_FLOAT_EQ(flare->anchoredPosition().y, 7.0f);
}

// The flag passed to Play and Stop is about the button's interactable state and is separate from
// the animation: true on Play enables, true on Stop disables, false leaves the button as it was.
// Calling either one in the state it leads to must change nothing but that flag.
TEST_F(PerfectButtonTest, PlayAndStopOnlyTouchTheInteractableFlagWhenAlreadyThere) {
    Build(false);
    EXPECT_FALSE(cta->isPlaying);
    button->interactable = false;
    cta->StopAnimation(true);  // stopped: only disables
    EXPECT_FALSE(button->interactable);
    EXPECT_FLOAT_EQ(flare->anchoredPosition().x, -50.0f);

    cta->PlayAnimation(false);
    EXPECT_TRUE(cta->isPlaying);
    EXPECT_FALSE(button->interactable);
    cta->PlayAnimation(true);  // running: only enables
    EXPECT_TRUE(button->interactable);
    // Still one sequence after two Play calls: the second did not start another on top, which
    // would fight over the same flare and scale.
    EXPECT_EQ(Tweens::ActiveSequenceCount(), 1);

    cta->StopAnimation(false);
    EXPECT_FALSE(cta->isPlaying);
    EXPECT_TRUE(button->interactable);
    // Stopping removes the sequence from the tween system and does not merely pause it.
    EXPECT_EQ(Tweens::ActiveSequenceCount(), 0);
}

TEST_F(PerfectButtonTest, StopRestoresTheScaleItStartedFromAtAnyPhase) {
    Build(false);
    // A scale other than 1 tells restoring the starting scale apart from resetting to a constant.
    go->transform()->set_localScale(Vector3::one() * 1.2f);
    // The phases fall at different points of the 2.25 s cycle, the last one in the idle tail. All
    // passes share one button, so an error left by one stop would carry into the next start and
    // show up there.
    for (double phase : {0.3, 0.61, 1.1, 1.9}) {
        cta->PlayAnimation(true);
        Seconds(phase);
        cta->StopAnimation(true);
        EXPECT_EQ(go->transform()->localScale(), Vector3::one() * 1.2f) << "phase " << phase;
        EXPECT_FLOAT_EQ(flare->anchoredPosition().x, -50.0f);
        EXPECT_EQ(flash->color, Color(1, 1, 1, 0));
        EXPECT_FALSE(button->interactable);
    }
    // The last pass left the button stopped and disabled, so Restart has to bring back both the
    // animation and the interactable flag.
    cta->Restart();
    EXPECT_TRUE(cta->isPlaying);
    EXPECT_TRUE(button->interactable);
}

namespace {

// A bar with five points, of which the tests use four, so the fifth shows whether the bar touches
// a point outside its range. The three sprites are separate objects and are told apart by pointer,
// not by content.
class ProgressTest : public WidgetsTest {
protected:
    UIProgress* bar = nullptr;
    ui::Slider* slider = nullptr;
    ui::Text* text = nullptr;
    std::vector<GameObject*> holders;
    std::shared_ptr<ui::Sprite> current = std::make_shared<ui::Sprite>(),
                                complete = std::make_shared<ui::Sprite>(),
                                doneIcon = std::make_shared<ui::Sprite>();
    void SetUp() override {
        WidgetsTest::SetUp();
        GameObject* go = Rect("Progress", canvasGo->transform());
        bar = go->AddComponent<UIProgress>();
        UIProgress::Widgets ui;
        for (int i = 0; i < 5; ++i) {
            // The bar is given just the dot and the icon of each point. The holder above them is
            // kept here because the tests check its active state and scale, which the bar has to
            // reach through the images' parent.
            GameObject* holder = Rect("Point", go->transform());
            holders.push_back(holder);
            UIProgress::ProgressPoint p;
            p.progressPoint = Rect("Dot", holder->transform())->AddComponent<ui::Image>();
            p.progressPointIcon = Rect("Icon", holder->transform())->AddComponent<ui::Image>();
            ui.points.push_back(p);
        }
        GameObject* s = Rect("Slider", go->transform());
        slider = s->AddComponent<ui::Slider>();
        ui.progressSlider = slider;
        text = Rect("Percent", go->transform())->AddComponent<ui::Text>();
        ui.progressText = text;
        UIProgress::Options looks;
        looks.currentSprite = current;
        looks.completeSprite = complete;
        looks.completeIcon = doneIcon;
        looks.completeScale = 0.8f;
        // Both structs are moved into the bar, so from here on the points are read back through
        // bar->widgets().
        bar->Bind(std::move(ui), std::move(looks));
    }
};

}  // namespace

// The percentage is finished points over points in use: 0 of 4 gives 0%, 2 of 4 gives 50%. Index 0
// is then the current point in the first call and index 2 in the second.
TEST_F(ProgressTest, InitializeShowsThePointsInUseAndPulsesTheCurrentOne) {
    bar->Initialize(0, 4, nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(holders[i]->activeSelf(), i < 4) << i;
    EXPECT_EQ(bar->widgets().points[0].progressPoint->color.a, 1.0f);
    EXPECT_EQ(bar->widgets().points[1].progressPoint->color.a, 0.0f);
    EXPECT_EQ(bar->widgets().points[0].progressPoint->sprite, current);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(text->text, "0%");
    // Lets the pulse run long enough to be seen in both the fading dot and the growing holder.
    Seconds(0.6);
    EXPECT_LT(bar->widgets().points[0].progressPoint->color.a, 0.8f);
    EXPECT_GT(holders[0]->transform()->localScale().x, 1.3f);

    // Initializing again in the middle of a pulse must lay out everything anew: points 0 and 1 now
    // carry the finished icon at 0.8, while the current point's icon keeps full size.
    bar->Initialize(2, 4, nullptr);
    EXPECT_EQ(bar->widgets().points[0].progressPointIcon->sprite, doneIcon);
    EXPECT_FLOAT_EQ(bar->widgets().points[1].progressPointIcon->transform()->localScale().x, 0.8f);
    EXPECT_EQ(bar->widgets().points[2].progressPointIcon->transform()->localScale().x, 1.0f);
    EXPECT_EQ(text->text, "50%");
}

// From 2 of 4, one step leads to 3 / 4 = 0.75 and the next to 4 / 4 = 1. The finished sprite
// appears at once; the following point and the slider catch up over the next frames.
TEST_F(ProgressTest, ProgressToNextFinishesAPointAndMovesTheSlider) {
    bar->Initialize(2, 4, nullptr);
    bar->ProgressToNext(true);
    EXPECT_EQ(bar->widgets().points[2].progressPoint->sprite, complete);
    Seconds(0.5);
    EXPECT_EQ(bar->widgets().points[3].progressPoint->sprite, nullptr);  // the next starts a second later
    // Now 1.1 s after the call, just past the one second delay.
    Seconds(0.6);
    EXPECT_EQ(bar->widgets().points[3].progressPoint->sprite, current);
    EXPECT_NEAR(bar->widgets().points[2].progressPoint->color.a, 1.0f, 1e-4f);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_EQ(text->text, "75%");
    EXPECT_EQ(bar->widgets().points[2].progressPointIcon->sprite, doneIcon);

    // The last point: finished, the bar full, nothing else starts.
    bar->ProgressToNext(true);
    // Longer than that delay, so a wrongly started point 4 would have received its sprite by now.
    // It exists but lies outside the four in use.
    Seconds(1.5);
    EXPECT_FLOAT_EQ(bar->CurrentProgress(), 1.0f);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(text->text, "100%");
    EXPECT_EQ(bar->widgets().points[4].progressPoint->sprite, nullptr);
}

TEST_F(WidgetsTest, TogglesShowOneSelectedTabAndItsBadges) {
    GameObject* go = Rect("Tabs", canvasGo->transform());
    // Kept inactive until the three parallel lists are filled and the listener is added; index i
    // in each list belongs to the same tab.
    go->SetActive(false);
    auto* tabs = go->AddComponent<UIToggles>();
    std::vector<GameObject*> on, off;
    for (int i = 0; i < 3; ++i) {
        on.push_back(Rect("On", go->transform()));
        off.push_back(Rect("Off", go->transform()));
        tabs->activeToggle.emplace_back(on.back());
        tabs->notActiveToggle.emplace_back(off.back());
        GameObject* badge = Rect("Badge", go->transform(), {30, 30});
        badge->SetActive(false);
        tabs->togglesNotifications.emplace_back(badge->transformAs<RectTransform>());
    }
    std::vector<int> switched;
    // Subscribed before activation so the switch to tab 0 that comes with it is recorded as well.
    tabs->OnSwitch.Add([&](int i) { switched.push_back(i); });
    go->SetActive(true);
    Frames(1);
    EXPECT_EQ(switched, std::vector<int>{0});
    tabs->SwitchToggle(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(on[i]->activeSelf(), i == 2);
        EXPECT_EQ(off[i]->activeSelf(), i != 2);
    }
    EXPECT_EQ(tabs->current, 2);
    EXPECT_EQ(switched, (std::vector<int>{0, 2}));

    tabs->SetNotification(1, true);
    tabs->SetNotification(7, true);  // no such tab
    EXPECT_TRUE(tabs->HasNotification(1));
    EXPECT_FALSE(tabs->HasNotification(0));
    // Badges bob 5 up and grow to 1.1, on the unscaled clock.
    RectTransform* badge = tabs->togglesNotifications[1].get();
    Time::set_timeScale(0);
    float top = 0, biggest = 0;
    // The badge moves up and down again, so its final position says little. Tracking the maxima
    // over 0.7 s of frames finds the peak wherever it falls.
    for (int i = 0; i < 70; ++i) {
        Frames(1, 0.01);
        top = std::max(top, badge->anchoredPosition().y);
        biggest = std::max(biggest, badge->localScale().x);
    }
    EXPECT_NEAR(top, 5.0f, 0.05f);
    EXPECT_NEAR(biggest, 1.1f, 1e-3f);
}

namespace {

// Three pages 1000 apart, at content x 0, -1000 and -2000; moving the content left leads to higher
// page numbers.
class ScrollSwipeTest : public WidgetsTest {
protected:
    UIScrollSwipe* snap = nullptr;
    RectTransform* content = nullptr;
    ui::PointerEventData e;
    void SetUp() override {
        WidgetsTest::SetUp();
        GameObject* view = Rect("Pages", canvasGo->transform(), {1000, 800});
        view->SetActive(false);
        content = Rect("Content", view->transform(), {3000, 800})->transformAs<RectTransform>();
        auto* scroll = view->AddComponent<ui::ScrollRect>();
        scroll->content = content;
        scroll->vertical = false;
        // Unrestricted movement keeps the scroll rect's own limits out of the way, since some
        // drags push the content past the first or last page.
        scroll->movementType = ui::ScrollRect::MovementType::Unrestricted;
        snap = view->AddComponent<UIScrollSwipe>();
        snap->scroll = scroll;
        snap->pagesRect = content;
        for (float x : {0.0f, -1000.0f, -2000.0f}) {
            UIScrollSwipe::ScrollPage p;
            p.pagePosition = x;
            snap->pages.push_back(p);
        }
        // Starts halfway between two pages, so finding the content at 0 afterwards proves that
        // enabling moved it.
        content->set_anchoredPosition({-1500, 0});
        view->SetActive(true);
        Frames(4);  // the reset after three end-of-frame waits
    }
    // A drag whose steps move the content to each x in turn, then released.
    void Drag(std::initializer_list<float> xs) {
        snap->OnBeginDrag(e);
        for (float x : xs) {
            content->set_anchoredPosition({x, 0});
            snap->OnDrag(e);
        }
        snap->OnEndDrag(e);
        Seconds(0.3);
    }
};

}  // namespace

TEST_F(ScrollSwipeTest, EnablingPutsTheContentBackOnTheFirstPage) {
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0.0f);
    EXPECT_EQ(snap->currentPage, 0);
}

TEST_F(ScrollSwipeTest, SlowDragsSettleOnTheNearestPageAndFlicksMoveOne) {
    // The last step decides: 5 or 6 units count as slow and settle on the nearest page, 15 or more
    // as a flick that moves one page. At -1510 page 2 is 490 away and page 1 is 510, so page 2
    // wins; at -1495 it is 505 against 495 and page 1 stays. From -5 to -20 is a step of 15, so
    // page 1 follows although page 0 is nearer.
    struct Case {
        const char* what;
        int from;
        std::vector<float> steps;  // content x after each drag step (the page starts at its position)
        int expected;
    } cases[] = {
        {"slow past halfway to page 2", 1, {-1100, -1200, -1300, -1400, -1504, -1510}, 2},
        {"slow short of halfway", 1, {-1100, -1200, -1300, -1400, -1490, -1495}, 1},
        {"exactly halfway: the first of equal distances", 0, {-100, -200, -300, -400, -495, -500}, 0},
        {"flick left in the last step", 0, {-5, -20}, 1},
        {"flick right from page 1", 1, {-990, -975}, 0},
        {"a flick early, then a slow last step", 0, {-50, -55}, 0},
        {"flick right on the first page stays", 0, {20, 40}, 0},
        {"flick left on the last page stays", 2, {-2010, -2030}, 2},
    };
    for (const Case& c : cases) {
        // Each case begins from a settled page. Without the wait the snap would still be running
        // and the drag would be ignored.
        snap->SwipePage(c.from);
        Seconds(0.3);
        snap->OnBeginDrag(e);
        for (float x : c.steps) {
            content->set_anchoredPosition({x, 0});
            snap->OnDrag(e);
        }
        snap->OnEndDrag(e);
        Seconds(0.3);
        EXPECT_EQ(snap->currentPage, c.expected) << c.what;
        EXPECT_FLOAT_EQ(content->anchoredPosition().x, snap->pages[c.expected].pagePosition) << c.what;
    }
}

// The blocked drag ends with a step of 40 to the left, which would otherwise count as a flick to
// page 1, so staying on page 0 shows that isRunning was respected.
TEST_F(ScrollSwipeTest, DragsAreIgnoredWhileRunningOrSnapping) {
    snap->isRunning = true;
    Drag({-40, -80});
    EXPECT_EQ(snap->currentPage, 0);
    snap->isRunning = false;
    snap->SwipePage(1);  // still tweening when the drag ends
    snap->OnBeginDrag(e);
    snap->OnDrag(e);
    snap->OnEndDrag(e);
    Seconds(0.3);
    EXPECT_EQ(snap->currentPage, 1);
    // NearestPage judges the x it is given, not where the content is: -1600 is 400 from page 2 and
    // 600 from page 1, and a position beyond the first page still yields page 0.
    EXPECT_EQ(snap->NearestPage(-1600), 2);
    EXPECT_EQ(snap->NearestPage(500), 0);
}
