/*
 * Boots a build list of two scenes, Loading and then Game, and follows it through the consent
 * panel and a rewarded video. Boot sets the advertising behaviour before it loads the first scene,
 * so the services start with it already in place. After that the tests only step frames, act as
 * the player would, and look at which scene is active and what the services report.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/content/BootScene.hpp"
#include "game/services/ADManager.hpp"
#include "game/services/AdVideoOverlay.hpp"
#include "game/services/Loading.hpp"
#include "game/services/ServicesSettings.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class BootSceneTest : public testing_support::EngineTest {
protected:
    // Filled in by the Loading scene's build function, so it is null until Boot has run.
    Loading* loading = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        Audio::UseSilent();
        // The counter is static and outlives a test; without the reset, the check for exactly one
        // start would include earlier boots.
        AttributionStartup::startCount = 0;
    }
    void TearDown() override { EngineTest::TearDown(); }
    void Boot(const std::string& adBehaviour) {
        // As --ads does: over the shipped settings.
        std::string error;
        ASSERT_TRUE(ServicesSettings::OverrideAdBehaviour(adBehaviour, &error)) << error;
        SceneManager::SetBuildList({{"Loading", [this] { loading = BuildBootScene(); }},
                                    {"Game", [] { GameObject::Create("Game"); }}});
        SceneManager::LoadSceneImmediate(0);
    }
    bool InGame() const { return SceneManager::GetActiveScene()->name == "Game"; }
};

TEST_F(BootSceneTest, ConsentPanelHoldsTheBootUntilTheAgreeButton) {
    Boot("consent=applies,length=5,autoclose=1");
    Frames(60);
    ASSERT_TRUE(loading->waitingForGdpr());  // the ad service asked for consent
    // Ten more seconds without an answer must not let the boot continue; the panel has no timeout
    // that counts as consent.
    Frames(60 * 10);
    EXPECT_FALSE(InGame());
    loading->AgreeGDPR();
    EXPECT_TRUE(AdMediation::HasUserConsent());
    Frames(60 * 3);
    EXPECT_TRUE(InGame());
    // The ad service, its overlay and the attribution object outlive the boot scene.
    ASSERT_TRUE(ADManager::instance);
    EXPECT_EQ(AttributionStartup::startCount, 1);
    EXPECT_NE(FindObjectOfType<AdVideoOverlay>(), nullptr);
}

TEST_F(BootSceneTest, TheVideoOverlayShowsWhileAVideoPlays) {
    // With consent=no the boot reaches the game without AgreeGDPR being called.
    Boot("consent=no,length=2,autoclose=1");
    Frames(60 * 5);
    ASSERT_TRUE(InGame());
    auto* overlay = FindObjectOfType<AdVideoOverlay>();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->panel);
    EXPECT_FALSE(overlay->panel->gameObject()->activeSelf());
    // A list rather than a single flag, so the final comparison also proves that the callback ran
    // exactly once.
    std::vector<bool> answers;
    ADManager::ShowRewardedAd([&](bool r) { answers.push_back(r); }, "shop");
    Frames(2);
    EXPECT_TRUE(overlay->panel->gameObject()->activeSelf());
    // Three seconds outlast the two-second video, which closes without any input from the test
    // because of autoclose=1.
    Frames(60 * 3);
    EXPECT_FALSE(overlay->panel->gameObject()->activeSelf());
    EXPECT_EQ(answers, (std::vector<bool>{true}));
}

}  // namespace
