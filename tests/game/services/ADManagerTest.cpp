/*
 * Drives the ad manager against a scripted ad mediation and checks three things: the answers the
 * caller gets, the analytics events sent and the freezing of the game while a video is up. A test
 * describes the mediation in an AdBehaviour, has CreateManager bring the manager up and load the
 * first video, then calls ShowRewardedAd with the callback from Record. It plays the viewer's part
 * by running frames and calling Click or Close. The behaviour must be set before the manager
 * wakes, because start-up and the first load already follow it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/TimeManager.hpp"
#include "game/services/ADManager.hpp"
#include "game/services/EventsManager.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

const std::string kKey(86, 'k');

// Outcome events of the analytics session, as "event:result".
std::vector<std::string> AdEvents() {
    // Keeps the order of the session and skips events without a result parameter. A watched video,
    // for instance, ends with "video_ads_watch:watched". The result must be a string, or std::get
    // throws.
    std::vector<std::string> out;
    for (const auto& e : Analytics::sessionEvents()) {
        if (e.name.rfind("video_ads", 0) != 0) continue;
        for (const auto& [k, v] : e.params)
            if (k == "result") out.push_back(e.name + ":" + std::get<std::string>(v));
    }
    return out;
}

class ADManagerTest : public testing_support::EngineTest {
protected:
    ADManager* ads = nullptr;
    std::vector<bool> answers;
    // Each call of the callback adds an entry, so comparing the whole vector checks the number and
    // order of the answers as well as their values.
    ADManager::RewardCallback Record() {
        return [this](bool r) { answers.push_back(r); };
    }

    void SetUp() override {
        EngineTest::SetUp();
        // The counter is static and would carry over from one test to the next.
        AttributionStartup::startCount = 0;
    }
    void TearDown() override { EngineTest::TearDown(); }
    // The manager as the scene data sets it up: fields first, then it wakes.
    void CreateManager(const AdBehaviour& behaviour, bool enableAds = true) {
        AdMediation::SetBehaviour(behaviour);
        auto* go = GameObject::Create("ADManager");
        go->SetActive(false);
        ads = go->AddComponent<ADManager>();
        ads->sdkKey = kKey;
        ads->enableAds = enableAds;
        ads->androidRewardedAdUnitId = "unit";
        auto* attribution = GameObject::Create("Attribution", go->transform());
        // The attribution object is switched off by itself, apart from its parent. The first test
        // expects it to have started exactly once by the end of the frames below.
        attribution->SetActive(false);
        attribution->AddComponent<AttributionStartup>();
        go->SetActive(true);
        Frames(60);  // SDK start-up and the first load
    }
    // A one-second video that stays up until the test calls Close. The flag chooses whether the
    // reward comes before or after the closing, the two orders the manager has to cope with.
    AdBehaviour Manual(bool rewardBeforeClose = true) {
        AdBehaviour b;
        b.videoLength = 1.0f;
        b.autoClose = false;
        b.rewardBeforeClose = rewardBeforeClose;
        return b;
    }
};

TEST_F(ADManagerTest, RewardThenCloseAnswersTrueOnceAndReportsWatched) {
    CreateManager(Manual(true));
    EXPECT_EQ(AttributionStartup::startCount, 1);  // after the mediation start-up
    ADManager::ShowRewardedAd(Record(), "Upgrades");
    // 70 frames at 60 a second are about 1.17 s, enough for the one-second video to play out and
    // pay before it is closed.
    Frames(70);
    AdMediation::Close();
    Frames(1);
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    EXPECT_EQ(AdEvents(), (std::vector<std::string>{"video_ads_available:success", "video_ads_started:start",
                                                    "video_ads_watch:watched"}));
    // The placement is normalised on the way out.
    EXPECT_EQ(std::get<std::string>(Analytics::sessionEvents().back().params[1].second), "upgrades");
}

TEST_F(ADManagerTest, CloseThenRewardAnswersFalseThenTrueWithOneOutcome) {
    CreateManager(Manual(false));
    ADManager::ShowRewardedAd(Record(), "shop");
    Frames(70);
    AdMediation::Close();
    // The closing answers false at once, and the late reward then answers true. The caller must
    // therefore accept a second answer, while the analytics keep the single outcome "canceled".
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(AdEvents().back(), "video_ads_watch:canceled");
    EXPECT_EQ(AdEvents().size(), 3u);
}

TEST_F(ADManagerTest, AClickIsTheOnlyOutcomeEvenIfTheVideoPays) {
    CreateManager(Manual(true));
    ADManager::ShowRewardedAd(Record(), "lottery");
    Frames(5);
    AdMediation::Click();
    Frames(70);
    AdMediation::Close();
    // The click does not cost the viewer the reward. It only settles the reported outcome, and the
    // count of three events below shows that no "watched" follows it.
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    EXPECT_EQ(AdEvents().back(), "video_ads_watch:clicked");
    EXPECT_EQ(AdEvents().size(), 3u);
}

TEST_F(ADManagerTest, NoVideoReadyAnswersFalseAtOnce) {
    AdBehaviour b = Manual();
    b.fillRate = 0;  // nothing ever loads
    CreateManager(b);
    ADManager::ShowRewardedAd(Record(), "revive_screen");
    // No frame runs between the request and this check, so the answer has to come from within the
    // call. Nothing was shown, so no start is reported and the time scale stays at 1.
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_EQ(AdEvents(), (std::vector<std::string>{"video_ads_available:not_available"}));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(ADManagerTest, AdsOffOrNoManagerPayOutAtOnceWithoutEvents) {
    ADManager::ShowRewardedAd(Record(), "shop");  // no manager at all
    CreateManager(Manual(), /*enableAds=*/false);
    ADManager::ShowRewardedAd(Record(), "shop");
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_TRUE(AdEvents().empty());
    bool hidden = false;
    ADManager::ShowInterstitialAd("finish", [&] { hidden = true; });
    // An empty callback has to be accepted here.
    ADManager::ShowInterstitialAd("failed", nullptr);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(Analytics::sessionEvents().empty());
}

TEST_F(ADManagerTest, FailedLoadsRetryAfterTwoFourEightSecondsThenReset) {
    AdBehaviour b = Manual();
    b.failNextLoads = 3;
    // With no load delay, the gaps between the answers are the retry waits alone. They add up to 2
    // + 4 + 8 = 14 s, well inside the 20 s run below.
    b.loadDelay = 0;
    // When each load answers, on the game clock.
    std::vector<float> failures;
    float loaded = -1;
    // Both listeners are connected before the manager exists, since the first load already fails
    // during CreateManager.
    ScopedConnection c1 = AdMediation::onRewardedAdLoadFailed.Add(
        [&](const std::string&, int) { failures.push_back(Time::time()); });
    ScopedConnection c2 =
        AdMediation::onRewardedAdLoaded.Add([&](const std::string&) { loaded = Time::time(); });
    CreateManager(b);
    Frames(60 * 20);
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NEAR(failures[1] - failures[0], 2.0f, 0.05f);
    EXPECT_NEAR(failures[2] - failures[1], 4.0f, 0.05f);
    EXPECT_NEAR(loaded - failures[2], 8.0f, 0.05f);
    EXPECT_EQ(ads->rewardedRetryAttempt, 0);  // a load that works resets the back-off
    EXPECT_TRUE(AdMediation::IsRewardedAdReady("unit"));
}

TEST_F(ADManagerTest, AVideoFreezesTheGameAndEveryTweenThenResumesAtScaleOne) {
    CreateManager(Manual(true));
    float fade = 0;
    // A one-second fade on unscaled time, which a time scale of 0 alone would not stop. After 30
    // frames it is about half way, and the 70 frames of the video would be enough to finish it if
    // it kept running.
    Tweens::To([&] { return fade; }, [&](float v) { fade = v; }, 1.0f, 1.0f)
        .SetUpdate(UpdateType::Normal, true);
    HC::Core::TimeManager::SetTimescale(0.5f);  // paused or slowed before the video: still ends at 1
    Frames(30);
    const float before = fade;
    EXPECT_GT(before, 0.0f);
    ADManager::ShowRewardedAd(Record(), "chest_room");
    EXPECT_TRUE(ads->isADPlaying);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(fade, before);  // the unscaled fade stopped where it was
    Frames(40);
    AdMediation::Close();
    EXPECT_FALSE(ads->isADPlaying);
    // The scale returns to 1 and not to the 0.5 set before the video, and it does so within Close,
    // with no frame in between.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    Frames(10);
    EXPECT_GT(fade, before);
}

TEST_F(ADManagerTest, DisplayFailureUnfreezesAndAnswersFalse) {
    AdBehaviour b = Manual();
    b.failNextDisplays = 1;
    CreateManager(b);
    ADManager::ShowRewardedAd(Record(), "shop");
    // The failed display ends the request by itself: no Close is needed for the answer, nor for
    // the game to run again.
    Frames(2);
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_FALSE(ads->isADPlaying);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
