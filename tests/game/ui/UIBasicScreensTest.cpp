/*
 * Drives the result screens, the home menu and the screen switching through the session and race
 * state that the game itself would change. A test builds a screen with the few widgets it needs,
 * sets the race place or raises a session event, then advances frames and reads back which objects
 * are active. Fades and delays run on frame time, so the frame counts matter: six frames are 0.1
 * s, which makes thirty of them 0.5 s. Widgets have to be bound before a screen is shown, and
 * screens exist before the events they react to.
 */
#include "game/ui/UIBasicScreens.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/core/User.hpp"
#include "game/race/GameManager.hpp"
#include "game/services/ADManager.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIScreenFlow.hpp"
#include "support/GameFixture.hpp"

using namespace engine;
using engine::ui::RectTransform;

namespace {

class BasicScreensTest : public testing_support::GameTest {
protected:
    GameManager* race = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        // Created after the base set-up has run; the tests write userPlace here and the result
        // screens pick it up when they are shown.
        race = GameObject::Create("Race")->AddComponent<GameManager>();
    }
    ui::Text* Text(Transform* parent, const std::string& name) {
        return GameObject::Create<RectTransform>(name, parent)->AddComponent<ui::Text>();
    }
};

}  // namespace

TEST(PlaceText, LowerCaseOrdinals) {
    const std::pair<int, const char*> cases[] = {{1, "1st"}, {2, "2nd"},   {3, "3rd"},
                                                 {4, "4th"}, {11, "11th"}, {21, "21th"}};
    for (auto [place, text] : cases)
        EXPECT_EQ(PlaceText(place), text);
}

TEST_F(BasicScreensTest, FinishShowsTheBannerOnlyForTheWinner) {
    auto* finish = Screen<HC::Core::UIFinish>("UIFinish");
    HC::Core::UIFinish::Widgets widgets;
    widgets.headerText = Text(finish->transform(), "Header");
    widgets.tipText = Text(finish->transform(), "Tip");
    // A text of its own lets the test tell a tip left alone (first place) from one replaced by the
    // screen (second place).
    widgets.tipText->text = "Well done!";
    GameObject* banner = GameObject::Create<RectTransform>("Banner", finish->transform());
    // Starts hidden, so finding it active later proves that Show turned it on.
    banner->SetActive(false);
    widgets.winText = banner->transformAs<RectTransform>();
    // The widgets are moved into the screen, so later checks go through finish->widgets() and not
    // the local struct.
    finish->Bind(std::move(widgets));

    race->userPlace = 1;
    finish->Show();
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_FALSE(finish->widgets().headerText->gameObject()->activeSelf());
    EXPECT_EQ(finish->widgets().tipText->text, "Well done!");

    // Undoes what the winning pass changed, banner shown and header hidden, so the second Show
    // starts from the same state and cannot pass or fail on leftovers.
    finish->gameObject()->SetActive(false);
    banner->SetActive(false);
    finish->widgets().headerText->gameObject()->SetActive(true);
    race->userPlace = 2;
    finish->Show();
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_EQ(finish->widgets().headerText->text, "Position 2nd");
    EXPECT_EQ(finish->widgets().tipText->text, "Try Harder");
}

TEST_F(BasicScreensTest, FailedReadsThePlaceAndDoneRestarts) {
    SceneManager::SetBuildList({{"Loading", [] {}}, {"Game", [] {}}});
    auto* failed = Screen<HC::Core::UIFailed>("UIFailed");
    HC::Core::UIFailed::Widgets widgets;
    widgets.headerText = Text(failed->transform(), "Header");
    GameObject* done = GameObject::Create<RectTransform>("Done", failed->transform());
    widgets.doneButtonGroup = done->AddComponent<ui::CanvasGroup>();
    failed->Bind(std::move(widgets));
    race->userPlace = 11;
    failed->Show();
    EXPECT_EQ(failed->widgets().headerText->text, "Position 11th");
    Frames(1);
    int restarts = 0;
    session->onRestart.Add([&] { ++restarts; });
    failed->Complete();
    // Checked before another frame runs: Complete has to block the buttons at once, or a second
    // press could land during the delay.
    EXPECT_FALSE(failed->widgets().doneButtonGroup->interactable);
    // Thirty frames are 0.5 s, short of the 0.55 s total, so no restart may have happened yet; the
    // six frames that follow bring it to 0.6 s, just past it.
    Frames(30);  // 0.35 s, then the black fade of 0.2 s
    EXPECT_EQ(restarts, 0);
    Frames(6);
    EXPECT_EQ(restarts, 1);
}

TEST_F(BasicScreensTest, HomeOpensOnlyOverARunningRace) {
    auto* ads = GameObject::Create("Ads")->AddComponent<ADManager>();
    auto* home = Screen<UIHome>("UIHome");
    home->InitializeHomeScreen();
    Frames(1);
    // Both counters run from before the ignored events, so paused being 1 further down also proves
    // that none of those raised a pause.
    int paused = 0, resumed = 0;
    session->onGamePaused.Add([&] { ++paused; });
    session->onGameResume.Add([&] { ++resumed; });

    session->onApplicationPaused.Invoke(true);  // on the start screen: nothing
    EXPECT_FALSE(home->gameObject()->activeSelf());

    session->RunGame();
    // The race is running now, so the video flag is the one thing left that can keep the menu
    // closed.
    ads->isADPlaying = true;
    session->onApplicationPaused.Invoke(true);  // over a video: nothing
    EXPECT_FALSE(home->gameObject()->activeSelf());
    ads->isADPlaying = false;
    session->onApplicationPaused.Invoke(false);  // back to the foreground: nothing
    EXPECT_FALSE(home->gameObject()->activeSelf());

    session->onApplicationPaused.Invoke(true);
    EXPECT_TRUE(home->gameObject()->activeSelf());
    EXPECT_EQ(paused, 1);
    EXPECT_FALSE(session->gameIsRunning);
    home->ClickResume();
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(session->gameIsRunning);
    Frames(30);
    EXPECT_FALSE(home->gameObject()->activeSelf());
}

// Going to the background again during the 0.3 s resume fade: the home screen must end up shown over
// the paused race, never hidden over a frozen one.
TEST_F(BasicScreensTest, BackgroundDuringTheResumeFadeLeavesTheMenuOverThePause) {
    GameObject::Create("Ads")->AddComponent<ADManager>();
    auto* home = Screen<UIHome>("UIHome");
    home->InitializeHomeScreen();
    Frames(1);
    session->RunGame();
    session->onApplicationPaused.Invoke(true);
    // Lets the menu finish opening, so that the resume fade below starts from a settled screen.
    Frames(30);
    home->ClickResume();
    ASSERT_TRUE(session->gameIsRunning);
    Frames(6);  // 0.1 s into the fade out
    session->onApplicationPaused.Invoke(true);
    EXPECT_FALSE(session->gameIsRunning);
    // A full second outlasts the 0.2 s left of the interrupted fade, so a completion still pending
    // from it would have hidden the menu by now.
    Frames(60);
    EXPECT_TRUE(home->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(home->canvas->alpha, 1);
    EXPECT_TRUE(home->canvas->interactable);
    // The interrupted fade must not leave the menu stuck: a second resume still has to start the
    // race and hide the screen.
    home->ClickResume();
    Frames(30);
    EXPECT_TRUE(session->gameIsRunning);
    EXPECT_FALSE(home->gameObject()->activeSelf());
}

// The screens follow the session's events: start at initialisation, the HUD at the run, then the finish
// screen at a win or the failure screen at a loss.
class ScreenFlowTest : public BasicScreensTest, public testing::WithParamInterface<bool> {};

TEST_P(ScreenFlowTest, ScreensFollowTheSession) {
    const bool win = GetParam();
    auto* start = Screen<HC::Core::UIStart>("UIStart");
    auto* hud = Screen<HC::Core::UIGame>("UIGame");
    auto* finish = Screen<HC::Core::UIFinish>("UIFinish");
    auto* failed = Screen<HC::Core::UIFailed>("UIFailed");
    // Added once the four screens exist and before the first frame, so it is in place when
    // onGameInit is raised.
    GameObject::Create("ScreenFlow")->AddComponent<UIScreenFlow>();
    Frames(1);  // the session's start sequence raises onGameInit
    EXPECT_TRUE(start->gameObject()->activeSelf());
    EXPECT_FALSE(hud->gameObject()->activeSelf());

    session->RunGame();
    Frames(30);  // past the 0.3 s fades
    EXPECT_FALSE(start->gameObject()->activeSelf());
    EXPECT_TRUE(hud->gameObject()->activeSelf());

    if (win)
        session->Win();
    else
        session->Fail();
    Frames(30);
    EXPECT_FALSE(hud->gameObject()->activeSelf());
    // Comparing with win checks both directions: the matching result screen is shown and the other
    // one stays hidden.
    EXPECT_EQ(finish->gameObject()->activeSelf(), win);
    EXPECT_EQ(failed->gameObject()->activeSelf(), !win);
}

// Bool() yields false and true, and the lambda turns them into the test name endings Loss and Win.
INSTANTIATE_TEST_SUITE_P(WinOrLoss, ScreenFlowTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Win" : "Loss";
                         });
