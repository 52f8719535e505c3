#include "game/ui/UIScreenFlow.hpp"

#include <string>

#include "engine/tween/Tweens.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/camera/TransformFollower.hpp"
#include "game/core/MoneyType.hpp"
#include "game/core/Settings.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/race/GameManager.hpp"
#include "game/services/ADManager.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMoneys.hpp"
#include "game/ui/UIRateUs.hpp"
#include "game/ui/UIReviveScreen.hpp"
#include "game/ui/UISettings.hpp"
#include "game/ui/UITutorial.hpp"

using namespace engine;
using HC::Core::User;

void UIScreenFlow::Awake() {
    // The subscriptions are made once, here; if no User exists at this moment, the screens answer
    // none of its events.
    if (User* user = User::instance.get()) {
        user->onGameInit.Add(this, [this] { OnInitialize(); });
        user->onGameRunned.Add(this, [this] { OnRun(); });
        user->onGameFinished.Add(this, [this] { OnWin(); });
        user->onGameFailed.Add(this, [this] { OnLose(); });
        user->onRevive.Add(this, [this] { OnReviveGame(); });
    }
}

void UIScreenFlow::OnInitialize() {
    // Settings are initialised before any screen is shown, so the audio and haptic switches hold
    // their stored values by then.
    if (auto* settings = UIManager::GetModule<UISettings>()) settings->InitializeSettings();
    if (auto* rateUs = UIManager::GetModule<UIRateUs>()) rateUs->InitializeRateUs();
    if (auto* home = UIManager::GetModule<UIHome>()) home->InitializeHomeScreen();
    if (auto* moneys = UIManager::GetModule<UIMoneys>()) {
        moneys->UpdateMoneyText(false, MoneyType::MainCurrency, 1, -1);
        moneys->UpdateMoneyText(false, MoneyType::SecondoryCurrency, 1, -1);
    }
    if (UIManager* ui = UIManager::instance) ui->FadeOnStart();
    if (auto* start = UIManager::GetModule<HC::Core::UIStart>()) start->Show();
    if (HC::Core::UITutorial::ShouldShow())
        if (auto* tutorial = UIManager::GetModule<HC::Core::UITutorial>()) tutorial->Show();
    const HC::Core::Settings* settings = HC::Core::Settings::GetSettings();
    if (settings && settings->isDebug)
        if (auto* debug = UIManager::GetModule<HC::Core::UIDebug>()) debug->Show();
}

void UIScreenFlow::OnRun() {
    if (auto* start = UIManager::GetModule<HC::Core::UIStart>()) {
        start->Hide();
        // The name is read at the start of the run, so a nickname changed on the start screens is
        // still picked up; without user data it falls back to Player.
        start->SetUsername(UserData::instance ? UserData::instance->nickname : std::string("Player"));
    }
    if (auto* tutorial = UIManager::GetModule<HC::Core::UITutorial>()) {
        tutorial->Hide();
        tutorial->HideAll();
    }
    if (auto* game = UIManager::GetModule<HC::Core::UIGame>()) game->Show();
}

void UIScreenFlow::OnWin() {
    if (auto* game = UIManager::GetModule<HC::Core::UIGame>()) game->Hide();
    if (auto* finish = UIManager::GetModule<HC::Core::UIFinish>()) finish->Show();
    // A rating request, when one is due, comes in the steps after the finish reward (UIMetaFlow).
}

void UIScreenFlow::OnLose() {
    if (auto* game = UIManager::GetModule<HC::Core::UIGame>()) game->Hide();
    // The lambda captures nothing and looks the failure screen up when it is called, which may be
    // seconds later, after the slow motion and the countdown.
    auto showFailed = [] {
        if (auto* failed = UIManager::GetModule<HC::Core::UIFailed>()) failed->Show();
    };
    // The crash's slow motion and the second-chance offer; the failure screen when it is declined,
    // runs out or cannot be made.
    if (auto* revive = UIManager::GetModule<UIReviveScreen>())
        revive->OfferAfterCrash(showFailed);
    else
        showFailed();
}

void UIScreenFlow::OnReviveGame() {
    // A revive bought with a video comes while the video still fills the screen: from it straight into
    // the black, not back through the crash for a moment first.
    const bool videoOnScreen = ADManager::instance && ADManager::instance->isADPlaying;
    if (UIManager* ui = UIManager::instance) ui->FadeInAndOut(0.4f, 0.9f, videoOnScreen);
    Tweens::DelayedCall(
        0.35f,
        [] {
            // Behind the black: the boat goes back on the slide and waits still until the picture
            // returns.
            if (GameManager* race = GameManager::instance) race->ReviveUser(GameManager::kReviveHold);
            if (HC::Core::CameraManager* cams = HC::Core::CameraManager::instance.get())
                if (cams->userCamera) cams->userCamera->set_enabled(true);
            if (User* user = User::instance.get()) user->PauseGame();
        },
        true)
        .SetTarget(this);
}
