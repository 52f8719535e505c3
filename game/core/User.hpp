#pragma once
// The session object of the game scene: the state flags of the current level and the lifecycle
// events every other part of the game listens to. One per load of "Game"; a restart reloads the
// scene and with it makes a new User.
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "game/core/DragInput.hpp"

class Names;

namespace HC::Core {

class Settings;
class Database;

class User : public engine::Behaviour {
public:
    // The live session object; the newest User replaces the previous one when it is created.
    static inline engine::Ref<User> instance;
    // True once any User has run its start sequence in this process; gates onFirstGameRun.
    static inline bool gameLoaded = false;
    // Set when this process writes nothing into its data folder (another one holds it): the start
    // screen says so, since a player at a window never sees the terminal.
    static inline std::string notSavingNotice;
    // Raised by Restart after onRestart. Static, so its handlers outlive the scene.
    static inline engine::Event<> onRestartGlobal;

    std::shared_ptr<const Settings> settings;
    std::shared_ptr<const Database> database;
    // The scene's stage manager (levels), held as the component it is: code reaches it through
    // StageManager::instance.
    engine::Ref<engine::Behaviour> stageManager;
    // The scene's touch input (UserInput, race); the person's boat steers by its drag.
    engine::Ref<DragInput> userInput;
    engine::Ref<Names> namesDatabase;

    bool gameStarted = false;
    bool gameIsRunning = false;
    bool gameWinned = false;
    bool gameFailed = false;
    bool dataLoaded = false;
    // Revives used in this race (a new session, and so 0, at every level); the level events report it.
    int revivesCount = 0;

    engine::Event<> onGamePreInit;
    engine::Event<> onApplicationLoaded;
    engine::Event<> onFirstGameRun;
    engine::Event<> onGameInit;
    engine::Event<> onGameRunned;
    engine::Event<> onGamePaused;
    engine::Event<> onGameResume;
    engine::Event<> onGameFinished;
    engine::Event<> onGameFailed;
    engine::Event<> onRevive;
    engine::Event<> onRestart;
    engine::Event<> onApplicationSaved;
    engine::Event<bool> onApplicationPaused;
    engine::Event<> onApplicationQuit;

    // The start sequence runs after the first frame of every other component of the scene, so the
    // wallet has loaded its balance before onGameInit shows it.
    static constexpr int kExecutionOrder = 100;
    int ExecutionOrder() const override { return kExecutionOrder; }

    void RunGame();
    void PauseGame();
    void ResumeGame();
    void Win();
    void Fail();
    // Counts the revive, puts the race back into play and raises onRevive.
    void Revive();
    // Kills every tween, puts the time scale back, raises onRestart and onRestartGlobal, saves, and
    // reloads the game scene at the end of the frame.
    void Restart();
    // Raises onApplicationSaved and commits the preference store; nothing before the start sequence.
    void SaveData();
    void LoadData();
    bool InternetConnection() const;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Build index of the game scene; the loading scene is 0.
    static constexpr int kGameSceneIndex = 1;
};

}  // namespace HC::Core
