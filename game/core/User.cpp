#include "game/core/User.hpp"

#include "engine/core/Scene.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/TimeManager.hpp"

namespace HC::Core {

using engine::Application;

void User::Awake() {
    instance = this;
    Application::set_targetFrameRate(60);
    engine::Tweens::Init();
    engine::Tweens::SetCapacity(1000, 100);
}

void User::Start() {
    onGamePreInit.Invoke();
    onApplicationLoaded.Invoke();
    dataLoaded = true;
    if (!gameLoaded) {
        gameLoaded = true;
        onFirstGameRun.Invoke();
    }
    onGameInit.Invoke();
}

void User::RunGame() {
    gameStarted = true;
    gameIsRunning = true;
    onGameRunned.Invoke();
}

void User::PauseGame() {
    gameIsRunning = false;
    onGamePaused.Invoke();
}

void User::ResumeGame() {
    gameIsRunning = true;
    onGameResume.Invoke();
}

void User::Win() {
    if (!gameIsRunning) return;
    SaveData();
    gameIsRunning = false;
    gameWinned = true;
    onGameFinished.Invoke();
    // The finish listeners advance the level and credit the race's coins; both go into the store in
    // this one commit, so a game closed or killed from here on never keeps one without the other.
    SaveData();
}

void User::Fail() {
    if (!gameIsRunning) return;
    SaveData();
    gameIsRunning = false;
    gameFailed = true;
    onGameFailed.Invoke();
}

void User::Revive() {
    ++revivesCount;
    gameIsRunning = true;
    gameFailed = false;
    onRevive.Invoke();
}

void User::Restart() {
    engine::Tweens::KillAll(false);
    if (TimeManager::isTimeScaleChanged) TimeManager::SetTimescale(1.0f);
    onRestart.Invoke();
    onRestartGlobal.Invoke();
    SaveData();
    engine::SceneManager::LoadScene(kGameSceneIndex);
}

void User::SaveData() {
    // Before the start sequence the components have not read their keys yet; saving their defaults
    // would overwrite the player's progress.
    if (!dataLoaded) return;
    onApplicationSaved.Invoke();
    engine::PlayerPrefs::Save();
}

void User::LoadData() {
    onApplicationLoaded.Invoke();
    dataLoaded = true;
}

bool User::InternetConnection() const {
    return Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void User::OnApplicationPause(bool paused) {
    onApplicationPaused.Invoke(paused);
    if (paused) SaveData();
}

void User::OnApplicationQuit() {
    onApplicationQuit.Invoke();
    SaveData();
}

}  // namespace HC::Core

namespace {
// The first load of a process raises onFirstGameRun again; no restart listener is left.
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("User", engine::Statics::Order::Game, [] {
        HC::Core::User::gameLoaded = false;
        HC::Core::User::onRestartGlobal.Clear();
    });
}  // namespace
