/*
 * Drives the rewarded-ad side of AdMediation frame by frame and checks which notices it raises,
 * and in what order. The fixture's listeners turn each callback into a short word in a shared
 * list, and the tests compare that list with the expected sequence. A test first sets the
 * behaviour and key and initializes, then loads, shows and runs frames until the result is due.
 * Key checking and the parsing of behaviour options are tested without showing an ad.
 */
#include <gtest/gtest.h>

#include "engine/platform/AdMediation.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

const std::string kKey(86, 'A');

class AdMediationTest : public testing_support::EngineTest {
protected:
    std::vector<std::string> notices;
    // The listeners capture this fixture and append to its list, so a sequence can be compared as
    // plain words; ad unit names and error codes are dropped.
    void SetUp() override {
        EngineTest::SetUp();
        AdMediation::onRewardedAdLoaded.Add([this](const std::string&) { notices.push_back("loaded"); });
        AdMediation::onRewardedAdLoadFailed.Add(
            [this](const std::string&, int) { notices.push_back("loadfail"); });
        AdMediation::onRewardedAdDisplayFailed.Add(
            [this](const std::string&, int) { notices.push_back("displayfail"); });
        AdMediation::onRewardedAdHidden.Add([this](const std::string&) { notices.push_back("hidden"); });
        AdMediation::onRewardedAdClicked.Add([this](const std::string&) { notices.push_back("clicked"); });
        AdMediation::onRewardedAdReceivedReward.Add(
            [this](const std::string&, const std::string&, int) { notices.push_back("reward"); });
    }
    void TearDown() override { EngineTest::TearDown(); }
    // Behaviour and key go in before Initialize, and one frame must pass before isInitialized
    // holds. A failed ASSERT here leaves only this helper, not the calling test.
    void Start(const AdBehaviour& b) {
        AdMediation::SetBehaviour(b);
        ASSERT_TRUE(AdMediation::SetSdkKey(kKey));
        AdMediation::Initialize();
        Frames(1);
        ASSERT_TRUE(AdMediation::isInitialized());
    }
    // Clearing the list last drops "loaded", so the callers' expected lists start with what
    // happens after the show call.
    void LoadAndShow() {
        AdMediation::LoadRewardedAd("unit");
        Frames(60);
        ASSERT_TRUE(AdMediation::IsRewardedAdReady("unit"));
        AdMediation::ShowRewardedAd("unit");
        notices.clear();
    }
};

TEST_F(AdMediationTest, KeyMustBeEightySixUrlSafeCharacters) {
    // 43 + 42 + 1 = 86 characters, covering both '-' and '_'.
    EXPECT_TRUE(AdMediation::IsValidSdkKey(std::string(43, 'a') + std::string(42, '-') + "_"));
    EXPECT_FALSE(AdMediation::IsValidSdkKey(std::string(85, 'a')));
    EXPECT_FALSE(AdMediation::IsValidSdkKey(std::string(85, 'a') + "+"));  // plain Base64, not URL-safe
    EXPECT_FALSE(AdMediation::SetSdkKey("short"));
    // The refused key leaves nothing to initialize with: two frames pass, one more than Start
    // needs with a valid key.
    AdMediation::Initialize();
    Frames(2);
    EXPECT_FALSE(AdMediation::isInitialized());
}

TEST_F(AdMediationTest, WatchedVideoNoticesComeInTheConfiguredOrder) {
    struct Case {
        bool rewardBeforeClose;
        std::vector<std::string> expected;
    } cases[] = {{true, {"reward", "hidden"}}, {false, {"hidden", "reward"}}};
    for (const auto& c : cases) {
        AdMediation::Reset();
        // Registers the listeners again after Reset. Each notice is expected once per case, so
        // listeners surviving from the previous case would show up as duplicates.
        SetUp();
        AdBehaviour b;
        b.rewardBeforeClose = c.rewardBeforeClose;
        b.videoLength = 1.0f;
        Start(b);
        LoadAndShow();
        EXPECT_TRUE(AdMediation::isShowing());
        Time::set_timeScale(0);  // the video runs on the unscaled clock
        Frames(70);
        EXPECT_EQ(notices, c.expected);
        EXPECT_FALSE(AdMediation::isShowing());
        EXPECT_FALSE(AdMediation::IsRewardedAdReady("unit"));  // used up
    }
}

TEST_F(AdMediationTest, ClosingEarlyForfeitsTheRewardAndClicksAreReported) {
    AdBehaviour b;
    b.videoLength = 5.0f;
    // The video stays open until Close is called, here long before its five seconds are over, so
    // no "reward" may appear.
    b.autoClose = false;
    Start(b);
    LoadAndShow();
    Frames(30);
    AdMediation::Click();
    AdMediation::Close();
    EXPECT_EQ(notices, (std::vector<std::string>{"clicked", "hidden"}));
}

TEST_F(AdMediationTest, LoadAndDisplayFailuresAsConfigured) {
    AdBehaviour b;
    b.failNextLoads = 2;
    b.failNextDisplays = 1;
    Start(b);
    // Two loads use up the configured failures and the third succeeds, leaving one ad to show.
    for (int i = 0; i < 3; ++i) {
        AdMediation::LoadRewardedAd("unit");
        Frames(60);
    }
    EXPECT_EQ(notices, (std::vector<std::string>{"loadfail", "loadfail", "loaded"}));
    notices.clear();
    // The configured display failure also uses up the loaded ad, which is why the next show fails
    // although no failure is left to spend.
    AdMediation::ShowRewardedAd("unit");
    Frames(1);
    EXPECT_EQ(notices, (std::vector<std::string>{"displayfail"}));
    notices.clear();
    AdMediation::ShowRewardedAd("unit");  // nothing loaded any more
    Frames(1);
    EXPECT_EQ(notices, (std::vector<std::string>{"displayfail"}));
}

TEST_F(AdMediationTest, BehaviourOptionsParseAndRejectBadValues) {
    AdBehaviour b;
    std::string err;
    EXPECT_TRUE(
        AdMediation::ParseBehaviour("fill=0.5,loadfail=2,reward=after,length=3,consent=applies", b, &err));
    EXPECT_FLOAT_EQ(b.fillRate, 0.5f);
    EXPECT_EQ(b.failNextLoads, 2);
    EXPECT_FALSE(b.rewardBeforeClose);
    EXPECT_FLOAT_EQ(b.videoLength, 3.0f);
    EXPECT_EQ(b.consent, ConsentDialogState::Applies);
    // In turn: out of range, not a number, unknown option, unknown word, missing value.
    for (const char* bad : {"fill=2", "fill=x", "volume=3", "reward=sometimes", "length"}) {
        AdBehaviour keep = b;
        EXPECT_FALSE(AdMediation::ParseBehaviour(bad, keep, &err)) << bad;
        EXPECT_FALSE(err.empty());
        EXPECT_FLOAT_EQ(keep.fillRate, 0.5f);  // untouched on error
    }
}

}  // namespace
