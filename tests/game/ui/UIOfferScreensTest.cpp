// The screens around a race: the tutorial hand, the settings panel, the rating request and the revive
// offer, with their timings, saved keys and the race they hand back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/platform/AnalyticsSdk.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/SystemServices.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "game/core/Utilities.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/GameManager.hpp"
#include "game/services/ADManager.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIRateUs.hpp"
#include "game/ui/UIReviveScreen.hpp"
#include "game/ui/UIScreenFlow.hpp"
#include "game/ui/UISettings.hpp"
#include "game/ui/UITutorial.hpp"
#include "support/GameFixture.hpp"

using namespace engine;
using engine::ui::RectTransform;
using HC::Core::AudioHandler;
using HC::Core::User;

namespace {

// Shared fixture for the screens around a race. It pins the network to reachable, because an offer
// is refused without a network and the result must not depend on the machine running the test.
// Links the screens open land in opened instead of leaving the process.
class OfferScreensTest : public testing_support::GameTest {
protected:
    // The base fixture comes first, since the hooks below belong to a scene that is already set
    // up. The URL launcher captures this, so it may not outlive the fixture; TearDown takes it out
    // again.
    void SetUp() override {
        GameTest::SetUp();
        Haptics::ResetForTests();
        SystemServices::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        SystemServices::SetUrlLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // Takes the process-wide hooks out before the base fixture goes. The timestamp source is
    // cleared here although only RateUsTest sets it: its lambda reads a member of that fixture and
    // would dangle in the next test.
    void TearDown() override {
        SystemServices::SetReachabilityOverride(std::nullopt);
        SystemServices::SetUrlLauncher({});
        HC::Core::Utilities::SetTimestampSource({});
        Haptics::ResetForTests();
        GameTest::TearDown();
    }
    // Creates the object with a RectTransform from the start, which the
    // transformAs<RectTransform>() calls in the tests rely on.
    GameObject* Rect(const std::string& name, Transform* parent) {
        return GameObject::Create<RectTransform>(name, parent);
    }
    // Runs in steps of 0.01, so 0.55 becomes 55 frames. The added 0.5 rounds to the nearest frame;
    // plain truncation would drop one whenever the product falls just short of a whole number.
    void Seconds(double s) { Frames(static_cast<int>(s * 100 + 0.5), 0.01); }
    std::vector<std::string> opened;
};

}  // namespace

// ---- Tutorial ----

TEST_F(OfferScreensTest, TutorialHandGoesAtTheFirstTouchAndTheRunHidesTheScreen) {
    // Installed before the tutorial exists, so the screen reads scripted touches from its first
    // frame on.
    ScriptedInput& input = ScriptedInput::Install(ScriptedInput::Device::TouchScreen);
    auto* tutorial = Screen<HC::Core::UITutorial>("UITutorial");
    GameObject* hint = Rect("Swipe Hint", tutorial->transform());
    auto* hintGroup = hint->AddComponent<ui::CanvasGroup>();
    GameObject* hand = Rect("Hand", hint->transform());
    hand->AddComponent<ui::Image>();
    HC::Core::UITutorial::Widgets widgets;
    widgets.cursorSwipe = hand->transformAs<RectTransform>();
    // The widgets are moved into the screen, so from here on the hand is reached through
    // tutorial->widgets().
    tutorial->Bind(std::move(widgets), {});

    EXPECT_TRUE(HC::Core::UITutorial::ShouldShow());  // the first start
    tutorial->Show();
    Seconds(0.6);
    EXPECT_TRUE(tutorial->running());
    EXPECT_NEAR(hintGroup->alpha, 1.0f, 1e-3f);
    // Taken once the hint has fully faded in; half a second later the hand must be more than 50
    // units further right.
    const float x0 = tutorial->widgets().cursorSwipe->anchoredPosition().x;
    Seconds(0.5);
    EXPECT_GT(tutorial->widgets().cursorSwipe->anchoredPosition().x, x0 + 50);  // swaying right

    // A tap is scheduled for a coming frame, so it takes effect only while the following Seconds
    // runs. That 0.6 also covers the fade of the hint group to 0.
    input.Tap(input.frame() + 1, {100, 100});
    Seconds(0.6);
    EXPECT_FALSE(tutorial->running());
    EXPECT_NEAR(hintGroup->alpha, 0.0f, 1e-3f);
    // Reference for the next check: with the hand's motion ended, neither time nor another touch
    // may move it.
    const float stopped = tutorial->widgets().cursorSwipe->anchoredPosition().x;
    input.Tap(input.frame() + 1, {100, 100});  // a second touch changes nothing
    Seconds(0.3);
    EXPECT_FLOAT_EQ(tutorial->widgets().cursorSwipe->anchoredPosition().x, stopped);
    // Called twice on purpose: hiding a tutorial whose hand is already gone has to be harmless.
    // There is nothing to assert beyond getting through both calls.
    tutorial->HideAll();
    tutorial->HideAll();

    // Later starts of the same process carry the hint only while the player has never raced.
    HC::Core::StageManager::totalLevelsStarted = 0;
    EXPECT_TRUE(HC::Core::UITutorial::ShouldShow());
    HC::Core::StageManager::totalLevelsStarted = 1;
    EXPECT_FALSE(HC::Core::UITutorial::ShouldShow());
    // The counter is static and outlives this test, so it goes back to 0 for the ones that follow.
    HC::Core::StageManager::totalLevelsStarted = 0;
}

// The test never hides the tutorial itself. Starting the race through the session must reach the
// screen, with UIScreenFlow in the scene, and both the fade and the hand must be finished 0.4 s
// later.
TEST_F(OfferScreensTest, RunningTheRaceHidesTheTutorial) {
    GameObject::Create("ScreenFlow")->AddComponent<UIScreenFlow>();
    auto* tutorial = Screen<HC::Core::UITutorial>("UITutorial");
    GameObject* hint = Rect("Swipe Hint", tutorial->transform());
    hint->AddComponent<ui::CanvasGroup>();
    HC::Core::UITutorial::Widgets widgets;
    widgets.cursorSwipe = Rect("Hand", hint->transform())->transformAs<RectTransform>();
    tutorial->Bind(std::move(widgets), {});
    tutorial->Show();
    Seconds(0.4);
    session->RunGame();
    Seconds(0.4);
    EXPECT_FALSE(tutorial->gameObject()->activeSelf());
    EXPECT_FALSE(tutorial->running());
}

// ---- Settings ----

namespace {

// Settings fixture with silent audio. The settings screen is built in SetUp, while the audio
// service is built only by the test that needs it, through MakeAudio.
class SettingsTest : public OfferScreensTest {
protected:
    UISettings* settings = nullptr;
    AudioHandler* audio = nullptr;
    void SetUp() override {
        OfferScreensTest::SetUp();
        Audio::ResetForTests();
        Audio::UseSilent();
        settings = MakeSettings();
    }
    // Returns a new screen with its own widgets and leaves the settings member alone, so a test
    // can hold the old screen and a second one that plays the next start.
    UISettings* MakeSettings() {
        auto* s = Screen<UISettings>("UISettings");
        UISettings::Widgets widgets;
        // Walks over pointers to the three toggle fields, so that each gets a toggle of its own.
        for (auto* field : {&widgets.musicToggle, &widgets.soundToggle, &widgets.hapticToggle})
            *field = Rect("Toggle", s->transform())->AddComponent<ui::Toggle>();
        widgets.panel = Rect("Panel", s->transform())->transformAs<RectTransform>();
        s->Bind(std::move(widgets));
        return s;
    }
    // The game's own audio service; it subscribes to the session at its first frame.
    void MakeAudio() {
        audio = BuildAudioRig();
        Frames(1);
    }
};

}  // namespace

TEST_F(SettingsTest, HapticsOffIsSavedAndKeptAtTheNextStart) {
    settings->InitializeSettings();
    EXPECT_TRUE(settings->hapticOn());  // "haptic" defaults to 1
    EXPECT_TRUE(settings->widgets().hapticToggle->isOn());
    EXPECT_TRUE(Haptics::enabled());
    settings->Show();
    Seconds(0.5);
    EXPECT_NEAR(settings->widgets().panel->localScale().x, 1.0f, 1e-3f);
    // The flip acts on the haptics at once, before the screen closes; the stored value is checked
    // after Close.
    settings->widgets().hapticToggle->set_isOn(false);  // the player's flip
    EXPECT_FALSE(Haptics::enabled());
    settings->Close();
    // The fallback of -1 tells a key that was never written from a stored 0. The checks of the
    // music and sounds keys below work the same way.
    EXPECT_EQ(PlayerPrefs::GetInt("haptic", -1), 0);

    // The next start reads the store again.
    Haptics::ResetForTests();
    // A second screen with fresh toggles: what it shows after InitializeSettings has to come from
    // the store, not from the widgets flipped above.
    UISettings* next = MakeSettings();
    next->InitializeSettings();
    EXPECT_FALSE(next->hapticOn());
    EXPECT_FALSE(next->widgets().hapticToggle->isOn());
    EXPECT_FALSE(Haptics::enabled());
}

// Switching music and sounds off has to hold against everything that might start a source again:
// resuming the session, a single clip and a looped clip. The audio rig is made before the settings
// are read, and the music is seen playing first, so the later silence means something.
TEST_F(SettingsTest, MusicAndSoundsOffStaySilentThroughPauseAndResume) {
    MakeAudio();
    settings->InitializeSettings();
    EXPECT_TRUE(settings->widgets().musicToggle->isOn());
    EXPECT_TRUE(audio->musicSource->isPlaying());
    settings->widgets().musicToggle->set_isOn(false);
    settings->widgets().soundToggle->set_isOn(false);
    EXPECT_FALSE(audio->musicSource->isPlaying());
    settings->Close();
    EXPECT_EQ(PlayerPrefs::GetInt("music", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("sounds", -1), 0);

    session->PauseGame();
    Frames(2);
    session->ResumeGame();
    Frames(2);
    // Guards the next line, which dereferences begin() and may not do so on an empty map.
    ASSERT_FALSE(audio->clips.empty());
    const std::string clip = audio->clips.begin()->first;
    audio->PlayClip(clip);
    audio->PlayClipLoop(clip);
    Frames(2);
    EXPECT_FALSE(audio->musicSource->isPlaying());
    EXPECT_FALSE(audio->soundSource->isPlaying());
    EXPECT_FALSE(audio->soundLoopSource->isPlaying());
}

// With the time scale at 0, only tweens on the unscaled clock advance. The fade of the canvas and
// the growth of the panel must both finish within 0.5 s, or the settings would open invisible
// during a pause.
TEST_F(SettingsTest, OpensOverThePausedGame) {
    session->PauseGame();
    Time::set_timeScale(0);
    settings->Show();
    Seconds(0.5);
    EXPECT_NEAR(settings->canvas->alpha, 1.0f, 1e-3f);
    EXPECT_NEAR(settings->widgets().panel->localScale().x, 1.0f, 1e-3f);
    // The time scale is global state, so the test puts back what it changed.
    Time::set_timeScale(1);
}

TEST_F(SettingsTest, PrivacyLinkAndExtraRows) {
    settings->Policy();
    ASSERT_EQ(opened.size(), 1u);
    // A prefix test: rfind with start position 0 can match only at the very beginning, so it gives
    // 0 for a string that starts with the scheme and npos for any other.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);

    // Backing values of the extra row. The row's functions hold references to them, so the row is
    // usable only while this test body runs.
    bool value = true, saved = false;
    UISettings::Row row;
    row.name = "Reduced motion";
    row.toggle = Rect("Toggle", settings->transform())->AddComponent<ui::Toggle>();
    row.read = [&] { return value; };
    row.write = [&](bool on) { value = on; };
    row.save = [&] { saved = true; };
    // Added before InitializeSettings, which fills the toggle through read. From there the flip
    // goes through write, and save has run by the time Close returns.
    settings->AddRow(row);
    settings->InitializeSettings();
    EXPECT_TRUE(settings->rows()[0].toggle->isOn());
    settings->rows()[0].toggle->set_isOn(false);
    EXPECT_FALSE(value);
    settings->Show();
    settings->Close();
    EXPECT_TRUE(saved);
}

// ---- Rate us ----

namespace {

// Rating fixture with a clock the test moves by hand, so that days pass without waiting.
class RateUsTest : public OfferScreensTest {
protected:
    UIRateUs* rateUs = nullptr;
    double now = 1.7e9;
    void SetUp() override {
        OfferScreensTest::SetUp();
        // Reads the member at each call, so adding to now is enough to move the clock. The unit is
        // seconds: NextSession multiplies its hours by 3600.
        HC::Core::Utilities::SetTimestampSource([this] { return now; });
        rateUs = MakeRateUs();
    }
    UIRateUs* MakeRateUs() {
        auto* r = Screen<UIRateUs>("UIRateUs");
        UIRateUs::Widgets widgets;
        widgets.rateUsButton = Rect("Rate", r->transform())->AddComponent<ui::Button>();
        for (int i = 0; i < 5; ++i)
            widgets.stars.emplace_back(Rect("Star", r->transform())->transformAs<RectTransform>());
        r->Bind(std::move(widgets));
        return r;
    }
    // A new session (scene load): a fresh screen reads the store.
    void NextSession(double hoursLater) {
        // Saved before the clock moves and the new screen is built, since that screen knows the
        // earlier requests and days only from the store. InitializeRateUs is where a passed day
        // gets counted.
        session->SaveData();
        now += hoursLater * 3600;
        rateUs = MakeRateUs();
        rateUs->InitializeRateUs();
    }
    int RateUsEvents() const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& e : Analytics::sessionEvents())
            n += e.name == "rate_us";
        return n;
    }
    // Opens the request and ends it one of two ways: 0 closes it without an answer, any other
    // number picks that star and confirms. The final 0.4 s lets the screen fade out before the
    // next session begins.
    void CloseWith(int stars) {
        rateUs->Show();
        Frames(1);
        if (stars > 0) {
            rateUs->SetStar(stars);
            rateUs->RateUs();
        } else {
            rateUs->Hide();
        }
        Seconds(0.4);
    }
};

}  // namespace

// Follows one player through the whole schedule. The win counter stays at 2 after the first
// request, because NextSession rebuilds only the screen; from then on the result depends on the
// counted days and the number of requests.
TEST_F(RateUsTest, AskedAfterTwoWinsThenEveryThreeCountedDaysAtMostThreeTimes) {
    rateUs->InitializeRateUs();
    HC::Core::StageManager::sessionLevelsPassedCount = 1;
    EXPECT_FALSE(rateUs->RateUsAvaialble());
    // Show checks availability itself: after one win the call leaves the screen inactive.
    rateUs->Show();
    EXPECT_FALSE(rateUs->gameObject()->activeSelf());
    HC::Core::StageManager::sessionLevelsPassedCount = 2;
    EXPECT_TRUE(rateUs->RateUsAvaialble());
    // Closing without an answer still uses up one request, and it sends one event.
    CloseWith(0);
    EXPECT_EQ(rateUs->totalCount(), 1);
    EXPECT_EQ(RateUsEvents(), 1);
    EXPECT_FALSE(rateUs->RateUsAvaialble());

    // Days count at most one per session start, each more than 24 h after the last counted one.
    NextSession(30);
    NextSession(2);  // too soon: not a day
    NextSession(25);
    EXPECT_EQ(rateUs->daysPassed(), 2);
    EXPECT_FALSE(rateUs->RateUsAvaialble());
    NextSession(25);
    EXPECT_EQ(rateUs->daysPassed(), 3);
    EXPECT_TRUE(rateUs->RateUsAvaialble());
    CloseWith(0);
    EXPECT_EQ(rateUs->totalCount(), 2);
    for (int i = 0; i < 3; ++i)
        NextSession(25);
    CloseWith(0);
    EXPECT_EQ(rateUs->totalCount(), 3);
    // Five more days are well past the three needed, so a refusal now can come only from the limit
    // on requests.
    for (int i = 0; i < 5; ++i)
        NextSession(25);
    EXPECT_FALSE(rateUs->RateUsAvaialble());  // three requests: never again
    EXPECT_EQ(PlayerPrefs::GetInt("RateUs_Attempts", 0), 3);
}

// Each case plays a new player, from an empty store to a given answer. One, three or five stars
// all end the requests, but only five lead out of the game.
TEST_F(RateUsTest, AnyStarEndsTheRequestsAndFiveOpenTheStorePage) {
    struct Case {
        int stars;
        bool store;
    } cases[] = {{1, false}, {3, false}, {5, true}};
    for (const Case& c : cases) {
        PlayerPrefs::DeleteAll();
        opened.clear();
        rateUs = MakeRateUs();
        rateUs->InitializeRateUs();
        HC::Core::StageManager::sessionLevelsPassedCount = 2;
        rateUs->Show();
        Frames(1);
        // There is nothing to confirm until a star is picked, so the button must be dead at first
        // and alive after SetStar.
        EXPECT_FALSE(rateUs->widgets().rateUsButton->interactable);
        rateUs->SetStar(c.stars);
        // Counts the active star objects: picking star 3 has to light three of the five.
        int shown = 0;
        for (const auto& s : rateUs->widgets().stars)
            shown += s->gameObject()->activeSelf();
        EXPECT_EQ(shown, c.stars);
        EXPECT_TRUE(rateUs->widgets().rateUsButton->interactable);
        rateUs->RateUs();
        Seconds(0.4);
        EXPECT_EQ(opened.size(), c.store ? 1u : 0u) << c.stars;
        if (c.store) {
            EXPECT_EQ(opened[0], "https://flumerush.example.com/store");
        }
        // An answer raises the count straight to the maximum, so the ordinary limit on requests is
        // what keeps the screen away afterwards.
        EXPECT_EQ(rateUs->totalCount(), UIRateUs::kMaxAttempts);
        // 24 * 30 hours is 30 days, far beyond the wait between two requests.
        NextSession(24 * 30);
        EXPECT_FALSE(rateUs->RateUsAvaialble()) << c.stars;
    }
    const auto& last = Analytics::sessionEvents().back();
    EXPECT_EQ(last.name, "rate_us");
}

// ---- Revive ----

namespace {

// Revive fixture: a running race with its manager, the screen flow, the race display, the failure
// screen and the offer. The decline and watch buttons are kept apart because the tests press them
// as a player would; failed counts offers that ended without a revive.
class ReviveTest : public OfferScreensTest {
protected:
    UIReviveScreen* revive = nullptr;
    ui::Button* decline = nullptr;
    ui::Button* watch = nullptr;
    int failed = 0;
    GameManager* race = nullptr;
    HC::Core::UIGame* hud = nullptr;
    HC::Core::UIFailed* failure = nullptr;

    void SetUp() override {
        OfferScreensTest::SetUp();
        race = GameObject::Create("Race")->AddComponent<GameManager>();
        GameObject::Create("ScreenFlow")->AddComponent<UIScreenFlow>();
        hud = Screen<HC::Core::UIGame>("UIGame");
        failure = Screen<HC::Core::UIFailed>("UIFailed");
        HC::Core::UIFailed::Widgets header;
        header.headerText = Rect("Header", failure->transform())->AddComponent<ui::Text>();
        failure->Bind(std::move(header));
        revive = Screen<UIReviveScreen>("UIReviveScreen");
        Transform* t = revive->transform();
        UIReviveScreen::Widgets widgets;
        widgets.counterProgressLine = Rect("Line", t)->AddComponent<ui::Image>();
        widgets.counterProgressCenter = Rect("Center", t)->AddComponent<ui::Image>();
        widgets.blackout = Rect("Blackout", t)->AddComponent<ui::Image>();
        widgets.header = Rect("Header", t)->AddComponent<ui::Text>();
        // Only the text goes into the widgets, while the tests expect the button on its parent to
        // wake up. The text therefore has to stay a child of the button.
        GameObject* no = Rect("No", t);
        decline = no->AddComponent<ui::Button>();
        widgets.noThanks = Rect("Text", no->transform())->AddComponent<ui::Text>();
        GameObject* yes = Rect("Revive", t);
        // Kept inactive while it is put together, so that playOnAwake is already false when the
        // button wakes up. Activated first, it could start its animation before the offer opens.
        yes->SetActive(false);
        watch = yes->AddComponent<ui::Button>();
        auto* cta = yes->AddComponent<UIPerfectButton>();
        cta->playOnAwake = false;
        yes->SetActive(true);
        widgets.reviveButton = cta;
        revive->Bind(std::move(widgets));
        // Wires the two buttons by hand to the calls that accept and decline the offer.
        watch->onClick.AddListener(revive, [this] { revive->Revive_Watch(); });
        decline->onClick.AddListener(revive, [this] { revive->CloseReviveScreen(true); });
        // The race must be running before a test can make it fail.
        session->RunGame();
    }
    // The player's crash: the race manager plays the slow motion and opens the offer; the test counts
    // the offer's end without a revive.
    void Crash() {
        session->Fail();
        // Assigned after Fail, so that the counter takes the place of a callback the crash itself
        // may have installed.
        revive->onReviveFailed = [this] { ++failed; };
    }
    void VideoWithoutReward(bool fill);
    // A running manager with a stand-in video that the test closes by hand.
    void MakeAds(bool fill) {
        // A fill rate of 1 always has a video ready and 0 never has one. With autoClose off the
        // video stays until the test closes it, which lets one test close it before its one second
        // is over and another after.
        AdBehaviour b;
        b.fillRate = fill ? 1.0f : 0.0f;
        b.videoLength = 1.0f;
        b.autoClose = false;
        AdMediation::SetBehaviour(b);
        auto* go = GameObject::Create("ADManager");
        // Inactive until the key and the unit id are set, because the manager has to find both
        // when it wakes up. The 60 frames afterwards give it time to start and load a video.
        go->SetActive(false);
        auto* ads = go->AddComponent<ADManager>();
        ads->sdkKey = std::string(86, 'k');
        ads->androidRewardedAdUnitId = "unit";
        go->SetActive(true);
        Frames(60);
    }
};

}  // namespace

// Time counts from Show, and each limit is checked from both sides: the decline button at 2.9 s
// and 3.1 s, the end of the offer at 6.9 s and 7.1 s.
TEST_F(ReviveTest, DeclineWakesAfterThreeSecondsAndTheOfferClosesItselfAtSeven) {
    Crash();
    revive->Show();
    EXPECT_TRUE(revive->gameObject()->activeSelf());
    EXPECT_EQ(revive->widgets().header->text, "LEVEL 0 FAILED");
    EXPECT_FALSE(decline->interactable);
    Seconds(2.9);
    EXPECT_FALSE(decline->interactable);
    EXPECT_GT(revive->widgets().counterProgressLine->fillAmount, 0.0f);
    EXPECT_LT(revive->widgets().counterProgressLine->fillAmount, 1.0f);
    EXPECT_TRUE(revive->widgets().reviveButton->isPlaying);
    Seconds(0.2);
    EXPECT_TRUE(decline->interactable);
    Seconds(3.8);  // 6.9 s
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(revive->gameObject()->activeSelf());
    Seconds(0.2);  // 7.1 s: game over
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(revive->widgets().reviveButton->isPlaying);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // The end is reported at once, but the object stays active until its fade is over.
    Seconds(0.4);
    EXPECT_FALSE(revive->gameObject()->activeSelf());
}

// Calls Fail directly instead of Crash, so the game's own callback stays in place and declining
// leads to the real failure screen.
TEST_F(ReviveTest, TheCrashSlowsTheGameThenOffersAndDeclineShowsTheFailure) {
    session->Fail();
    // At 0.55 s the slow motion has reached its full depth and the offer is still closed; by 0.65
    // s it is open. The two checks enclose the moment the offer appears.
    Seconds(0.55);
    EXPECT_NEAR(Time::timeScale(), UIReviveScreen::kCrashTimeScale, 0.01f);
    EXPECT_FALSE(revive->gameObject()->activeSelf());
    Seconds(0.1);
    EXPECT_TRUE(revive->gameObject()->activeSelf());
    EXPECT_FALSE(failure->gameObject()->activeSelf());
    decline->Press();  // not yet usable
    EXPECT_TRUE(revive->gameObject()->activeSelf());
    Seconds(3.1);
    decline->Press();
    // Normal speed and the failure screen come in the same call as the press, while the offer
    // needs a further 0.4 s to fade away.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(failure->gameObject()->activeSelf());
    Seconds(0.4);
    EXPECT_FALSE(revive->gameObject()->activeSelf());
}

// Two reasons to refuse an offer: no network, and a revive already used in this race. Both must
// report the failure immediately, since the race would otherwise wait for a screen that does not
// open.
TEST_F(ReviveTest, RefusedWithoutNetworkAndAfterARevive) {
    revive->onReviveFailed = [this] { ++failed; };
    SystemServices::SetReachabilityOverride(NetworkReachability::NotReachable);
    EXPECT_FALSE(revive->isReviveReady());
    revive->Show();
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(revive->gameObject()->activeSelf());

    SystemServices::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    // A revive bought in this race: no second offer.
    revive->Show();
    // Takes the place of a video that paid out. The ASSERT stops the test here if the revive did
    // not register, as the second refusal depends on it.
    revive->Revive_Callback(true);
    ASSERT_TRUE(revive->reviveSucceded());
    revive->OfferAfterCrash([this] { ++failed; });
    EXPECT_EQ(failed, 2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);  // no slow motion for an offer that cannot be made
    // Leaves more time than a crash normally needs to bring up the offer, so a delayed opening
    // would show.
    Seconds(1);
    EXPECT_FALSE(revive->gameObject()->activeSelf());
}

// No video ready, or the video closed before it may pay out: the offer stays open and usable, and no
// longer closes by itself.
void ReviveTest::VideoWithoutReward(bool fill) {
    MakeAds(fill);
    Crash();
    revive->Show();
    Seconds(1.5);
    watch->Press();
    Frames(3);
    // With a video ready, it is closed after a few frames, long before its one second has passed,
    // so no reward is due.
    if (fill) {
        EXPECT_TRUE(AdMediation::isShowing());
        AdMediation::Close();
        Frames(3);
    }
    EXPECT_TRUE(revive->canvas->interactable);
    // Together with the 1.5 s before the press this goes past the seven seconds at which an
    // untouched offer closes. Still open with failed at 0 means the countdown was stopped, not
    // just delayed by the video.
    Seconds(8);
    EXPECT_TRUE(revive->gameObject()->activeSelf());
    EXPECT_EQ(failed, 0);
    EXPECT_FALSE(revive->reviveSucceded());
    // The decline button must still work after the failed video, as it is now the player's way
    // out.
    decline->Press();
    EXPECT_EQ(failed, 1);
}

TEST_F(ReviveTest, NoVideoReadyLeavesTheOfferOpen) {
    VideoWithoutReward(false);
}

TEST_F(ReviveTest, AVideoClosedEarlyLeavesTheOfferOpen) {
    VideoWithoutReward(true);
}

// Follows a paid revive from the press through the short pause and back into the race, then
// crashes again to see that the offer is made once per race.
TEST_F(ReviveTest, ABoughtReviveRunsTheRaceOnUnpausedAndOnlyOnce) {
    MakeAds(true);
    Crash();
    revive->Show();
    Seconds(1.2);
    watch->Press();
    // Just over the video length of 1 s, so closing it now earns the reward. It has to be closed
    // by hand because autoClose is off.
    Seconds(1.1);  // the whole video
    AdMediation::Close();
    Frames(2);
    EXPECT_TRUE(revive->reviveSucceded());
    EXPECT_EQ(session->revivesCount, 1);
    EXPECT_TRUE(session->gameIsRunning);
    EXPECT_FALSE(session->gameFailed);
    // The race manager pauses 0.35 s into the revive; the race is running again soon after.
    bool paused = false;
    // Looks at every one of 200 frames, 2 s in all, because the pause is brief and a single check
    // could miss it. The flag remembers whether the time scale was 0 at some point.
    for (int i = 0; i < 200; ++i) {
        Frames(1, 0.01);
        paused = paused || Time::timeScale() == 0;
    }
    EXPECT_TRUE(paused);
    EXPECT_TRUE(session->gameIsRunning);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(revive->gameObject()->activeSelf());
    EXPECT_TRUE(hud->gameObject()->activeSelf());
    // Long enough for a leftover countdown or pause to show itself; the race has to go on at
    // normal speed.
    Seconds(5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(session->gameIsRunning);
    bool watched = false;
    for (const auto& e : Analytics::sessionEvents())
        for (const auto& [k, v] : e.params)
            if (k == "placement" && std::get<std::string>(v) == "revive_screen") watched = true;
    EXPECT_TRUE(watched);

    // A second crash in the same race: no second offer, the failure screen at once.
    session->Fail();
    EXPECT_FALSE(revive->gameObject()->activeSelf());
    EXPECT_TRUE(failure->gameObject()->activeSelf());
    EXPECT_FALSE(revive->gameObject()->activeSelf());
}
