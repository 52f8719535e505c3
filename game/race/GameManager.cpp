#include "game/race/GameManager.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/camera/TransformFollower.hpp"
#include "game/core/Settings.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/Boat.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMoneys.hpp"

using namespace engine;
using HC::Core::Player;
using HC::Core::User;

void GameManager::Awake() {
    instance = this;
    if (User* user = User::instance.get()) {
        user->onGameInit.Add(this, [this] { OnInitialize(); });
        user->onGameRunned.Add(this, [this] { OnRun(); });
        user->onGameFinished.Add(this, [this] { OnWin(); });
        user->onGameFailed.Add(this, [this] { OnLose(); });
        user->onRestart.Add(this, [] {});
        user->onRevive.Add(this, [this] { OnReviveGame(); });
    }
}

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameManager::OnInitialize() {
    if (auto* home = UIManager::GetModule<UIHome>()) home->InitializeHomeScreen();
    if (auto* moneys = UIManager::GetModule<UIMoneys>())
        moneys->UpdateMoneyText(false, MoneyType::MainCurrency, 1, -1);
    if (UIManager* ui = UIManager::instance) ui->FadeOnStart();
    if (auto* start = UIManager::GetModule<HC::Core::UIStart>()) start->Show();
    const HC::Core::Settings* settings = HC::Core::Settings::GetSettings();
    if (settings && settings->isDebug)
        if (auto* debug = UIManager::GetModule<HC::Core::UIDebug>()) debug->Show();

    if (User* user = User::instance.get()) {
        user->onGamePaused.Add(this, [] { HC::Core::TimeManager::SetTimescale(0); });
        user->onGameResume.Add(this, [] { HC::Core::TimeManager::SetTimescale(1); });
    }
    if (HC::Core::StageManager* stages = HC::Core::StageManager::instance.get())
        stages->Initialize(stages->currentStageID - 1, 0, stages->allStagesCount(), nullptr);
    if (curvedWorld) curvedWorld->SetBendVertical(upDownSize);
    FindBoats();
}

void GameManager::FindBoats() {
    allBoats.clear();
    for (Boat* b : FindObjectsOfType<Boat>())
        allBoats.emplace_back(b);
    allBoatsPlaces = allBoats;
    std::stable_sort(allBoatsPlaces.begin(), allBoatsPlaces.end(),
                     [](const Ref<Boat>& a, const Ref<Boat>& b) {
                         return a->transform()->position().z > b->transform()->position().z;
                     });
    StopCoroutine(placesRoutine_);
    placesRoutine_ = StartCoroutine(PlacesRoutine());
}

Routine GameManager::PlacesRoutine() {
    while (true) {
        UpdatePlaces();
        co_await WaitForSeconds{kPlacesInterval};
    }
}

void GameManager::UpdatePlaces() {
    std::erase_if(allBoatsPlaces, [](const Ref<Boat>& b) {
        return !b || b->isDead() || !b->gameObject()->activeInHierarchy();
    });
    std::stable_sort(allBoatsPlaces.begin(), allBoatsPlaces.end(),
                     [](const Ref<Boat>& a, const Ref<Boat>& b) {
                         return a->transform()->position().z > b->transform()->position().z;
                     });
    userPlace = 0;
    const Player* user = Player::user.get();
    if (!user) return;
    for (size_t i = 0; i < allBoatsPlaces.size(); ++i)
        if (static_cast<const Player*>(allBoatsPlaces[i].get()) == user) {
            userPlace = static_cast<int>(i) + 1;
            break;
        }
}

void GameManager::OnRun() {
    if (Player* user = Player::user.get())
        if (UserData::instance) user->nickname = UserData::instance->nickname;
    if (auto* start = UIManager::GetModule<HC::Core::UIStart>()) {
        start->Hide();
        start->SetUsername(UserData::instance ? UserData::instance->nickname : std::string("Player"));
    }
    if (auto* game = UIManager::GetModule<HC::Core::UIGame>()) game->Show();
    Haptics::Medium();
}

void GameManager::OnWin() {
    Haptics::Medium();
    if (HC::Core::StageManager* stages = HC::Core::StageManager::instance.get()) stages->CompleteStage();
    if (auto* game = UIManager::GetModule<HC::Core::UIGame>()) game->Hide();
    if (auto* finish = UIManager::GetModule<HC::Core::UIFinish>()) finish->Show();
}

void GameManager::OnLose() {
    Haptics::Heavy();
    if (auto* game = UIManager::GetModule<HC::Core::UIGame>()) game->Hide();
    if (auto* failed = UIManager::GetModule<HC::Core::UIFailed>()) failed->Show();
}

void GameManager::OnReviveGame() {
    if (UIManager* ui = UIManager::instance) ui->FadeInAndOut(0.4f, 0.9f);
    Tweens::DelayedCall(
        0.35f,
        [] {
            if (HC::Core::CameraManager* cams = HC::Core::CameraManager::instance.get())
                if (cams->userCamera) cams->userCamera->set_enabled(true);
            if (User* user = User::instance.get()) user->PauseGame();
        },
        true)
        .SetTarget(this);
}
