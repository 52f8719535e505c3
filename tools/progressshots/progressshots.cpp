// progressshots: pictures of the progress shown after a win and of the lottery, opened in the real game
// scene: the skin-progress bar filling to 60 %, the league walk with the rank bar, the lottery drum and
// the drawn ball at the front. Offscreen, 720x1280.
//
//   SDL_VIDEODRIVER=offscreen progressshots docs/screenshots/
#include <cstdio>
#include <functional>
#include <string>

#include "../common/OffscreenShots.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/SystemServices.hpp"
#include "engine/render/Graphics.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/User.hpp"
#include "game/ui/ProgressScreens.hpp"
#include "game/ui/UILeaguesProgress.hpp"
#include "game/ui/UILottery.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UISkinProgress.hpp"

using namespace engine;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: progressshots OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!tools::StartOffscreenShots("progressshots", dir)) return 1;
    SystemServices::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    ScriptedInput::Install(ScriptedInput::Device::TouchScreen);
    RegisterGameScenes();
    SceneManager::LoadSceneImmediate(0);
    auto session = [] { return HC::Core::User::instance.get(); };
    if (!tools::RunUntil([&] { return session() && session()->dataLoaded && UIManager::instance; }, 20)) {
        std::fprintf(stderr, "progressshots: the game scene never came up\n");
        return 1;
    }
    tools::RunFor(1.0);
    int failures = 0;

    // Two wins of five already on the bar: this win takes it to 60 %.
    PlayerPrefs::SetFloat(UISkinProgress::kSavedKey, 0.4f);
    bool left = false;
    progress::OpenSkinProgress([&] { left = true; });
    tools::RunFor(2.2);
    failures += !tools::SaveShot("progressshots", dir, "skin-progress-60.png");
    if (UISkinProgress* bar = UIManager::GetModule<UISkinProgress>()) bar->Hide();
    tools::RunFor(0.6);

    // Level 8 won: the second league, its third point finished; the rank bar fills with the win.
    PlayerPrefs::SetFloat(progress::kXPKey, 300);
    PlayerPrefs::SetInt(progress::kRankKey, 2);
    progress::OpenLeagueWalk(8, [] {});
    tools::RunFor(2.6);
    failures += !tools::SaveShot("progressshots", dir, "league-walk-xp.png");
    if (auto* walk = UIManager::GetModule<UILeaguesProgress>()) walk->Hide();
    tools::RunFor(0.6);

    UILottery* lot = UILottery::instance.get();
    if (!lot) {
        std::fprintf(stderr, "progressshots: no lottery in the scene\n");
        return 1;
    }
    progress::OpenLottery([] {});
    tools::RunFor(1.5);
    failures += !tools::SaveShot("progressshots", dir, "lottery-drum.png");
    lot->GiveBall(true);
    // The machine shakes for a second, then bursts apart in confetti.
    tools::RunFor(1.35);
    failures += !tools::SaveShot("progressshots", dir, "lottery-burst.png");
    tools::RunFor(1.05);
    failures += !tools::SaveShot("progressshots", dir, "lottery-drawn-ball.png");
    std::printf("progressshots: the lottery gave \"%s\"\n", lot->lastPrize().c_str());
    tools::RunFor(3);
    return failures == 0 ? 0 : 1;
}
