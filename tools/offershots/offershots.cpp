// offershots: pictures of the screens around a race for checking them by eye: the start screen with
// the tutorial hand, the settings panel (from the start screen and from the pause menu), the revive offer
// mid-countdown after a crash and the rating request with three stars chosen. Offscreen, 720x1280.
//
//   SDL_VIDEODRIVER=offscreen offershots docs/screenshots/
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "../common/OffscreenShots.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/platform/SystemServices.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/ui/UISprites.hpp"
#include "game/content/Scenes.hpp"
#include "game/content/WidgetKit.hpp"
#include "game/core/User.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/Boat.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIRateUs.hpp"
#include "game/ui/UIReviveScreen.hpp"
#include "game/ui/UISettings.hpp"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i)
        AppLoop::Frame(kFrame);
}

// Runs frames until `ready` holds (at most `limit` seconds).
bool RunUntil(const std::function<bool()>& ready, double limit) {
    for (double t = 0; t < limit; t += kFrame) {
        if (ready()) return true;
        AppLoop::Frame(kFrame);
    }
    return ready();
}

bool Save(const std::string& dir, const char* name) {
    const std::string path = dir + "/" + name;
    const bool ok = Graphics::SaveScreenshot(path);
    std::printf("offershots: %s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: offershots OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!tools::StartOffscreenShots("offershots", dir)) return 1;
    SystemServices::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    ScriptedInput::Install(ScriptedInput::Device::TouchScreen);
    RegisterGameScenes();
    SceneManager::LoadSceneImmediate(0);
    int failures = 0;
    auto session = [] { return HC::Core::User::instance.get(); };
    if (!RunUntil([&] { return session() && session()->dataLoaded && UIManager::instance; }, 20)) {
        std::fprintf(stderr, "offershots: the game scene never came up\n");
        return 1;
    }
    Run(1.6);  // the start fade and the hand's first sway
    failures += !Save(dir, "start-tutorial.png");

    if (auto* settings = UIManager::GetModule<UISettings>()) {
        settings->Show();
        Run(0.6);
        failures += !Save(dir, "settings.png");
        settings->Close();
        Run(0.5);
    }

    session()->RunGame();
    Run(3);
    // The same panel from the pause menu, over the stopped race.
    auto* home = UIManager::GetModule<UIHome>();
    if (auto* settings = UIManager::GetModule<UISettings>(); home && settings) {
        home->Show();
        Run(0.5);
        settings->Show();
        Run(0.6);
        failures += !Save(dir, "settings-paused.png");
        settings->Close();
        Run(0.4);
        home->ClickResume();
        Run(0.4);
    }
    Run(3);
    if (auto* boat = dynamic_cast<Boat*>(HC::Core::Player::user.get())) boat->Dead();
    // The slow motion, the offer's entrance and half the countdown.
    auto* revive = UIManager::GetModule<UIReviveScreen>();
    RunUntil([&] { return revive && revive->OpenFor() >= 3.5f; }, 10);
    failures += !Save(dir, "revive-offer.png");

    // The request as after a second win of the session, three stars chosen.
    HC::Core::StageManager::sessionLevelsPassedCount = 2;
    if (revive) revive->CloseReviveScreen(true);
    Run(0.5);
    if (auto* failed = UIManager::GetModule<HC::Core::UIFailed>()) failed->Hide();
    if (auto* finish = UIManager::GetModule<HC::Core::UIFinish>()) finish->Show();
    Run(0.5);
    if (auto* rateUs = UIManager::GetModule<UIRateUs>()) {
        rateUs->Show();
        Run(0.5);
        rateUs->SetStar(3);
        Run(0.2);
        failures += !Save(dir, "rate-us.png");
    }
    // The shared widgets of the reward screens, on a panel of their own.
    if (UIManager* ui = UIManager::instance) {
        if (auto* rateUs = UIManager::GetModule<UIRateUs>()) rateUs->Hide();
        Transform* canvas = ui->mainCanvas->transform();
        GameObject* sheet = uikit::Fill("Widget Sheet", canvas);
        uikit::AddImage(sheet, engine::ui::UISprites::Square(), engine::Color(0.02f, 0.05f, 0.12f, 0.6f));
        uikit::Panel("Card", sheet->transform(), {0.5f, 0.5f}, {0, 0}, {960, 1500}, uikit::kWhite);
        UIToggles* tabs = uikit::Tabs("Tabs", sheet->transform(), {0.5f, 0.5f}, {0, 620}, {860, 120},
                                      {"SKINS", "BOATS", "TOOLS"});
        tabs->SetNotification(2, true);
        std::vector<Transform*> pages;
        uikit::Pager("Pages", sheet->transform(), {0.5f, 0.5f}, {0, 260}, {860, 460}, 3, &pages);
        for (size_t i = 0; i < pages.size(); ++i)
            uikit::Label("Page", pages[i], {0.5f, 0.5f}, {0, 0}, {600, 200}, "PAGE " + std::to_string(i + 1),
                         90, uikit::kInk);
        UIProgress* bar = uikit::ProgressBar("Progress", sheet->transform(), {0.5f, 0.5f}, {0, -150}, 820, 5);
        uikit::CtaButton("Claim", sheet->transform(), {0.5f, 0.5f}, {0, -480}, {600, 180}, uikit::kPlay,
                         "CLAIM", engine::ui::UISprites::GetIcon(engine::ui::UISprites::Icon::Video));
        Run(0.2);
        bar->Initialize(2, 5, nullptr);
        Run(1.0);
        failures += !Save(dir, "widgets.png");
    }
    GraphicsContext::Destroy();
    PlayerPrefs::Close();
    return failures == 0 ? 0 : 1;
}
