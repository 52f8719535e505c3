// The fades a player sees between pictures, drawn offscreen frame by frame: the boot goes from the
// loading screen into the start screen without a dark frame, and a revive bought with a video goes from
// the video straight into the black that covers the boat's return, not back through the crash first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/platform/SystemServices.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "game/core/User.hpp"
#include "game/race/Boat.hpp"
#include "game/services/ADManager.hpp"
#include "game/services/ServicesSettings.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIReviveScreen.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

namespace {

class FadesTest : public testing_support::EngineTest {
protected:
    HeadlessDriver driver;
    void SetUp() override {
        EngineTest::SetUp();
        testing_support::ResetGameScenes();
        std::string error;
        if (!GraphicsContext::Create(GraphicsContext::Options::Offscreen(180, 320), &error))
            GTEST_SKIP() << "no GL: " << error;
        SystemServices::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        testing_support::ClearGameScenes();
        GraphicsContext::Destroy();
        Screen::SetSize(720, 1280);
        SystemServices::SetReachabilityOverride(std::nullopt);
        EngineTest::TearDown();
    }
    // One frame; the mean brightness of its picture (0 black, 255 white).
    double Frame() {
        driver.Run(1);
        std::vector<Color32> px;
        int w = 0, h = 0;
        if (!Graphics::ReadScreenPixels(px, w, h) || px.empty()) return -1;
        double sum = 0;
        for (const Color32& c : px)
            sum += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
        return sum / static_cast<double>(px.size());
    }
    void Boot(const std::string& ads) {
        std::string error;
        ASSERT_TRUE(ServicesSettings::OverrideAdBehaviour(ads, &error)) << error;
        SceneManager::LoadSceneImmediate(0);
    }
    static bool StartShown() {
        auto* start = UIManager::GetModule<HC::Core::UIStart>();
        return start && start->gameObject()->activeInHierarchy() && start->canvas &&
               start->canvas->alpha > 0.99f && UIManager::instance->FadeClear();
    }
};

}  // namespace

TEST_F(FadesTest, TheBootGoesFromTheLoadingScreenToTheStartScreenWithoutADarkFrame) {
    Boot("consent=no,fill=0");
    const double loading = Frame();
    ASSERT_GT(loading, 120) << "the loading screen is a bright sky";
    double darkest = loading;
    int frames = 0;
    for (; frames < 60 * 15 && !StartShown(); ++frames)
        darkest = std::min(darkest, Frame());
    ASSERT_TRUE(StartShown()) << "the start screen never came";
    for (int i = 0; i < 30; ++i)
        darkest = std::min(darkest, Frame());
    EXPECT_GT(darkest, 0.6 * loading) << "a frame of the boot went dark (" << darkest << " against "
                                      << loading << " for the loading screen)";
}

TEST_F(FadesTest, ARevivedRaceGoesFromTheVideoStraightIntoTheBlack) {
    Boot("consent=no,fill=1,length=1,autoclose=1");
    for (int i = 0; i < 60 * 15 && !StartShown(); ++i)
        driver.Run(1);
    ASSERT_TRUE(StartShown());
    HC::Core::User::instance->RunGame();
    driver.Run(60 * 4);
    auto* boat = dynamic_cast<Boat*>(HC::Core::Player::user.get());
    ASSERT_TRUE(boat);
    boat->Dead();
    auto* revive = UIManager::GetModule<UIReviveScreen>();
    ASSERT_TRUE(revive);
    for (int i = 0; i < 60 * 5 && revive->OpenFor() < 1.5f; ++i)
        driver.Run(1);
    ASSERT_GE(revive->OpenFor(), 1.5f) << "the revive offer did not open";
    revive->Revive_Watch();
    double video = -1;
    int frames = 0;
    for (; frames < 60 * 5 && ADManager::instance && ADManager::instance->isADPlaying; ++frames)
        video = Frame();
    ASSERT_FALSE(ADManager::instance->isADPlaying) << "the video never ended";
    ASSERT_GE(video, 0);
    // From the video's last frame until the race shows again: first darker, never brighter than the video
    // until the black has been reached.
    bool black = false;
    double brightest = 0;
    for (int i = 0; i < 60 * 3 && !black; ++i) {
        const double b = Frame();
        if (b < 3)
            black = true;
        else
            brightest = std::max(brightest, b);
    }
    EXPECT_TRUE(black) << "the boat's return was not covered";
    EXPECT_LE(brightest, video + 8) << "the race showed between the video (" << video << ") and the black";
    double after = 0;
    for (int i = 0; i < 60 * 3; ++i)
        after = Frame();
    EXPECT_GT(after, 60) << "the race came back";
    EXPECT_TRUE(HC::Core::User::instance->gameIsRunning);
}
