/*
 * Tests the base behaviour that the game's screens share: look-up by type and name, fading in and
 * out, the delayed decline link, restart, the black fades and the continuous haptic pulse.
 * AddScreen registers bare screens with the manager and RunFor advances frames at a chosen time
 * scale. Much of the file is about which clock a step uses: screen fades, the decline link and the
 * restart go on while the game is paused, but the black fades at a start wait for it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/User.hpp"
#include "game/ui/UIManager.hpp"
#include "support/GameFixture.hpp"
#include "support/RecordingHaptics.hpp"

using namespace engine;
using engine::ui::RectTransform;

namespace {

// Two empty types, one derived from the other, so that the look-ups can be tested for exact and
// inherited matches.
class OtherScreen : public UIScreen {};
class DerivedScreen : public OtherScreen {};

class ScreensTest : public testing_support::GameTest {
protected:
    UIManager* manager = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        manager = ui;
    }
    // Builds the object inactive and hands over the canvas group before anything shows it. The
    // order of the AddScreen calls is the order in modules, and so decides which screen a look-up
    // finds first.
    template <class T>
    T* AddScreen(const std::string& name) {
        GameObject* go = GameObject::Create<RectTransform>(name, canvasGo->transform());
        go->SetActive(false);
        auto* group = go->AddComponent<ui::CanvasGroup>();
        T* screen = go->AddComponent<T>();
        screen->canvas = group;
        manager->modules.emplace_back(screen);
        return screen;
    }
    // Real seconds at the given time scale.
    void RunFor(float seconds, float timeScale = 1) {
        Time::set_timeScale(timeScale);
        // Sixty frames per second, rounded to the nearest: 0.35 s gives 21 frames. The time scale
        // stays as set after the call, so each call states the one it needs or takes the default
        // of 1.
        int n = static_cast<int>(seconds * 60.0f + 0.5f);
        Frames(n);
    }
};

}  // namespace

TEST_F(ScreensTest, LookUpsReturnTheFirstMatch) {
    auto* a = AddScreen<OtherScreen>("A");
    auto* b = AddScreen<DerivedScreen>("B");
    auto* c = AddScreen<OtherScreen>("C");
    EXPECT_EQ(UIManager::GetModule<OtherScreen>(), a);
    EXPECT_EQ(UIManager::GetModule<DerivedScreen>(), b);
    EXPECT_EQ(manager->GetModule<OtherScreen>("C"), c);
    EXPECT_EQ(manager->GetModule<OtherScreen>("B"), b);  // a DerivedScreen is an OtherScreen
    // C is a plain OtherScreen, so the name matches but the type does not, and the result is null
    // rather than a wrong cast.
    EXPECT_EQ(manager->GetModule<DerivedScreen>("C"), nullptr);
    EXPECT_EQ(manager->GetModuleDirect<OtherScreen>("c"), nullptr);  // ordinal: case counts
    EXPECT_EQ(manager->GetModuleDirect<UIScreen>(), a);
    // Unloading the scene must clear the static instance, and the static look-up has to cope with
    // there being no manager.
    SceneManager::UnloadAll();
    EXPECT_EQ(UIManager::instance, nullptr);
    EXPECT_EQ(UIManager::GetModule<OtherScreen>(), nullptr);
}

TEST_F(ScreensTest, FadesRunOnTheUnscaledClock) {
    auto* s = AddScreen<OtherScreen>("S");
    int closed = 0;
    bool activeWhenClosed = false;
    s->onScreenClose.Add([&] {
        ++closed;
        // Notes the state inside the callback: listeners run while the object is still active, and
        // it is switched off only afterwards.
        activeWhenClosed = s->gameObject()->activeSelf();
    });
    Time::set_timeScale(0);  // paused: the fades still play
    s->Show();
    EXPECT_TRUE(s->gameObject()->activeSelf());
    EXPECT_TRUE(s->canvas->interactable);
    EXPECT_FLOAT_EQ(s->canvas->alpha, 0);
    // At 0.15 s the fade is under way and at 0.35 s it is complete, all with the time scale at 0.
    RunFor(0.15f, 0);
    EXPECT_GT(s->canvas->alpha, 0.05f);
    EXPECT_LT(s->canvas->alpha, 1.0f);
    RunFor(0.2f, 0);
    EXPECT_FLOAT_EQ(s->canvas->alpha, 1);

    s->Hide();
    EXPECT_FALSE(s->canvas->interactable);
    RunFor(0.35f, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(activeWhenClosed);
    EXPECT_FALSE(s->gameObject()->activeSelf());
    s->Hide();  // already hidden: nothing
    RunFor(0.4f, 0);
    EXPECT_EQ(closed, 1);
}

TEST_F(ScreensTest, ADeclineLinkComesIntoReachAfterItsWaitEvenWhilePaused) {
    auto makeLink = [&](const char* name) {
        GameObject* go = GameObject::Create<RectTransform>(name, canvasGo->transform());
        auto* text = go->AddComponent<ui::Text>();
        text->color.a = 0;
        go->AddComponent<ui::Button>()->interactable = false;
        return text;
    };
    ui::Text* link = makeLink("No Thanks");
    ui::Text* gone = makeLink("Gone");
    RevealDeclineLink(link, 3.0f);
    RevealDeclineLink(gone, 3.0f);
    // Destroyed while its wait is still running. The delayed step must notice that its text is
    // gone and leave the other link alone.
    Object::DestroyImmediate(gone->gameObject());
    RunFor(2.9f, 0);
    EXPECT_FALSE(link->GetComponent<ui::Button>()->interactable);
    EXPECT_FLOAT_EQ(link->color.a, 0);
    // 3.5 s after the call the button works while the text is still fading in; at 4.1 s the text
    // has stopped at its final alpha of 0.5.
    RunFor(0.6f, 0);
    EXPECT_TRUE(link->GetComponent<ui::Button>()->interactable);
    EXPECT_GT(link->color.a, 0.05f);
    EXPECT_LT(link->color.a, 0.5f);
    RunFor(0.6f, 0);
    EXPECT_FLOAT_EQ(link->color.a, 0.5f);
}

// A hide that is interrupted has to leave no trace: no close event and no late deactivation from
// the old fade.
TEST_F(ScreensTest, ShowDuringAHideFadeTurnsItBack) {
    auto* s = AddScreen<OtherScreen>("S");
    int closed = 0;
    s->onScreenClose.Add([&] { ++closed; });
    s->Show();
    RunFor(0.4f, 0);
    s->Hide();
    RunFor(0.15f, 0);
    // Kept so that the check after Show can prove there is no jump in brightness when the fade
    // turns round.
    const float midway = s->canvas->alpha;
    EXPECT_LT(midway, 1.0f);
    EXPECT_TRUE(s->hiding());
    s->Show();  // asked for again halfway out: it comes back from where it was, and stays
    EXPECT_FALSE(s->hiding());
    EXPECT_TRUE(s->canvas->interactable);
    EXPECT_FLOAT_EQ(s->canvas->alpha, midway);
    RunFor(0.5f, 0);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(s->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(s->canvas->alpha, 1);
    s->Hide();
    s->Hide();  // a second hide while fading out changes nothing
    RunFor(0.4f, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(s->gameObject()->activeSelf());
}

TEST_F(ScreensTest, RestartWhilePausedCompletesInRealTime) {
    // Gives the restart two scenes with empty loaders, so it can run without building a real game.
    SceneManager::SetBuildList({{"Loading", [] {}}, {"Game", [] {}}});
    HC::Core::User* user = session;
    Frames(1);
    int restarts = 0;
    user->onRestart.Add([&] { ++restarts; });
    Time::set_timeScale(0);
    // The restart is still pending 0.5 s later, with the picture mostly black, and has happened by
    // 0.6 s. The time scale is 0 throughout, so a wait on the game clock would not end.
    manager->Restart(0.35f);
    RunFor(0.5f, 0);
    EXPECT_EQ(restarts, 0);
    EXPECT_GT(manager->cameraBlackFade->color.a, 0.5f);
    RunFor(0.1f, 0);
    EXPECT_EQ(restarts, 1);
}

TEST_F(ScreensTest, BlackFadesFollowTheGameClock) {
    // The first start of the process comes from the loading screen: its picture, not black, clears.
    ui::CanvasGroup* cover = manager->bootCover.get();
    ASSERT_TRUE(cover);
    manager->FadeOnStart();
    EXPECT_FLOAT_EQ(manager->cameraBlackFade->color.a, 0);
    EXPECT_TRUE(cover->gameObject()->activeInHierarchy());
    EXPECT_FLOAT_EQ(cover->alpha, 1);
    // The black image is already transparent here, so FadeClear has to take the cover into account
    // as well.
    EXPECT_FALSE(manager->FadeClear());
    RunFor(1.0f, 0);  // paused: stays covered
    EXPECT_FLOAT_EQ(cover->alpha, 1);
    RunFor(0.75f, 1);
    EXPECT_FALSE(cover->gameObject()->activeSelf());
    EXPECT_TRUE(manager->FadeClear());

    // Every later start (after a restart's fade to black) starts black.
    manager->FadeOnStart();
    EXPECT_FLOAT_EQ(manager->cameraBlackFade->color.a, 1);
    EXPECT_FALSE(cover->gameObject()->activeSelf());
    RunFor(1.0f, 0);
    EXPECT_FLOAT_EQ(manager->cameraBlackFade->color.a, 1);
    RunFor(0.75f, 1);
    EXPECT_FLOAT_EQ(manager->cameraBlackFade->color.a, 0);

    // Around a revive: in over 0.4 s, black until 1.3 s, clear at 1.7 s; from a video on screen it is
    // black at once, with the same way out.
    for (const bool fromCovered : {false, true}) {
        SCOPED_TRACE(fromCovered ? "from a video" : "from the race");
        // The checks fall at 0.1, 0.45, 1.25 and 1.85 s. The fade in ends at 0.4 s and the hold at
        // 0.4 + 0.9 = 1.3 s, so the middle two must be fully black and the last one clear.
        manager->FadeInAndOut(0.4f, 0.9f, fromCovered);
        RunFor(0.1f);
        if (fromCovered)
            EXPECT_FLOAT_EQ(manager->cameraBlackFade->color.a, 1);
        else
            EXPECT_LT(manager->cameraBlackFade->color.a, 0.5f);
        RunFor(0.35f);
        EXPECT_FLOAT_EQ(manager->cameraBlackFade->color.a, 1);
        RunFor(0.8f);
        EXPECT_FLOAT_EQ(manager->cameraBlackFade->color.a, 1);
        RunFor(0.6f);
        EXPECT_FLOAT_EQ(manager->cameraBlackFade->color.a, 0);
    }
}

TEST_F(ScreensTest, ContinuousThrumCountsFixedSteps) {
    auto haptics = testing_support::RecordingHaptics::Install();
    Time::set_fixedDeltaTime(0.02f);
    int thrums = 0;
    std::vector<int> at;
    for (int call = 1; call <= 12; ++call) {
        UIManager::ContinuousThrum(0.1f, [&] { ++thrums; });
        // Notes the number of the call on which the callback ran.
        if (thrums > static_cast<int>(at.size())) at.push_back(call);
    }
    // The interval of 0.1 is five steps of 0.02, but the pulse comes on the call after them: the
    // sixth, and with a fresh count the twelfth.
    EXPECT_EQ(at, (std::vector<int>{6, 12}));
    EXPECT_EQ(haptics->taps.size(), 2u);
    // The accumulated time is static, so it is cleared before the next part. With an interval of 0
    // each of the three calls taps, which takes the total from 2 to 5, and no callback is needed.
    UIManager::thrumCurrentTime = 0;
    for (int call = 0; call < 3; ++call)
        UIManager::ContinuousThrum(0);
    EXPECT_EQ(haptics->taps.size(), 5u);
    Haptics::ResetForTests();
}
