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
#include "game/core/User.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/Boat.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIRateUs.hpp"
#include "game/ui/UIReviveScreen.hpp"
#include "game/ui/UISettings.hpp"
#include "game/ui/WidgetKit.hpp"

using namespace engine;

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
    if (!tools::RunUntil([&] { return session() && session()->dataLoaded && UIManager::instance; }, 20)) {
        std::fprintf(stderr, "offershots: the game scene never came up\n");
        return 1;
    }
    tools::RunFor(1.6);  // the start fade and the hand's first sway
    failures += !tools::SaveShot("offershots", dir, "start-tutorial.png");

    if (auto* settings = UIManager::GetModule<UISettings>()) {
        settings->Show();
        tools::RunFor(0.6);
        failures += !tools::SaveShot("offershots", dir, "settings.png");
        settings->Close();
        tools::RunFor(0.5);
    }

    session()->RunGame();
    tools::RunFor(3);
    // The same panel from the pause menu, over the stopped race.
    auto* home = UIManager::GetModule<UIHome>();
    if (auto* settings = UIManager::GetModule<UISettings>(); home && settings) {
        home->Show();
        tools::RunFor(0.5);
        settings->Show();
        tools::RunFor(0.6);
        failures += !tools::SaveShot("offershots", dir, "settings-paused.png");
        settings->Close();
        tools::RunFor(0.4);
        home->ClickResume();
        tools::RunFor(0.4);
    }
    tools::RunFor(3);
    if (auto* boat = dynamic_cast<Boat*>(HC::Core::Player::user.get())) boat->Dead();
    // The slow motion, the offer's entrance and half the countdown.
    auto* revive = UIManager::GetModule<UIReviveScreen>();
    tools::RunUntil([&] { return revive && revive->OpenFor() >= 3.5f; }, 10);
    failures += !tools::SaveShot("offershots", dir, "revive-offer.png");

    // The request as after a second win of the session, three stars chosen.
    HC::Core::StageManager::sessionLevelsPassedCount = 2;
    if (revive) revive->CloseReviveScreen(true);
    tools::RunFor(0.5);
    if (auto* failed = UIManager::GetModule<HC::Core::UIFailed>()) failed->Hide();
    if (auto* finish = UIManager::GetModule<HC::Core::UIFinish>()) finish->Show();
    tools::RunFor(0.5);
    if (auto* rateUs = UIManager::GetModule<UIRateUs>()) {
        rateUs->Show();
        tools::RunFor(0.5);
        rateUs->SetStar(3);
        tools::RunFor(0.2);
        failures += !tools::SaveShot("offershots", dir, "rate-us.png");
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
        tools::RunFor(0.2);
        bar->Initialize(2, 5, nullptr);
        tools::RunFor(1.0);
        failures += !tools::SaveShot("offershots", dir, "widgets.png");
    }
    GraphicsContext::Destroy();
    PlayerPrefs::Close();
    return failures == 0 ? 0 : 1;
}
