/*
 * Listens to the user's race signals and sends a start event for a run and a finish event with the
 * result win, fail or leave. Stage data and the revive count are read afresh at each send, while
 * the finish time is measured from the stamp that the latest run left in runGameTimeStamp.
 */
#include "game/services/EventsHandler.hpp"

#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "game/core/User.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/Player.hpp"
#include "game/services/EventsManager.hpp"

using HC::Core::StageManager;
using HC::Core::User;

namespace {
const char* kLevelDiff = "default";
constexpr int kLevelLoop = 1;
const char* kLevelType = "normal";
const char* kGameMode = "classic";
}  // namespace

int EventsHandler::RoundHalfEven(float x) {
    return engine::Mathf::RoundToInt(x);
}

// With no User at this point nothing is subscribed, and it is not tried again later.
void EventsHandler::Start() {
    User* user = User::instance.get();
    if (!user) return;
    connections_.emplace_back(user->onGameRunned.Add(this, [this] { OnRun(); }));
    connections_.emplace_back(user->onGameFinished.Add(this, [this] { SendFinish("win", 100); }));
    connections_.emplace_back(user->onGameFailed.Add(this, [this] {
        float progress = HC::Core::Player::user ? HC::Core::Player::user->PlayerProgress() : 0.0f;
        // The progress is scaled from a fraction to a percentage: 0.375 becomes 37.5 and is sent
        // as 38, 0.125 becomes 12.5 and is sent as 12. Without a player it is 0.
        SendFinish("fail", RoundHalfEven(progress * 100.0f));
    }));
    connections_.emplace_back(user->onRestart.Add(this, [this] {
        User* u = User::instance.get();
        if (!u || u->gameWinned || u->gameFailed) return;  // a finished race was already reported
        float progress = HC::Core::Player::user ? HC::Core::Player::user->PlayerProgress() : 0.0f;
        SendFinish("leave", RoundHalfEven(progress * 100.0f));
    }));
}

EventsHandler::LevelInfo EventsHandler::ReadLevel() {
    LevelInfo info;
    StageManager* sm = StageManager::instance.get();
    if (sm && sm->currentStageData) info.level = sm->currentStageData->stageNumber;
    info.levelName = "stage_" + std::to_string(info.level);
    info.levelCount = StageManager::totalLevelsStarted;
    // True once the stage ID runs past the number of stages: with 30 stages, ID 30 gives false and
    // 31 gives true.
    info.levelRandom = sm && sm->allStagesCount() < sm->currentStageID;
    return info;
}

int EventsHandler::RevivesCount() {
    const User* user = User::instance.get();
    return user ? user->revivesCount : 0;
}

int EventsHandler::SecondsSinceRun() const {
    return RoundHalfEven(engine::Time::unscaledTime() - runGameTimeStamp);
}

void EventsHandler::OnRun() {
    // Unscaled, so time spent with the game slowed or frozen still counts in the reported
    // duration.
    runGameTimeStamp = engine::Time::unscaledTime();
    LevelInfo l = ReadLevel();
    EventsManager::SendEvent_LevelStart(l.level, l.levelName, l.levelCount, kLevelDiff, kLevelLoop,
                                        l.levelRandom, kLevelType, kGameMode);
}

void EventsHandler::SendFinish(const std::string& result, int progress) {
    LevelInfo l = ReadLevel();
    EventsManager::SendEvent_LevelFinish(l.level, l.levelName, l.levelCount, kLevelDiff, kLevelLoop,
                                         l.levelRandom, kLevelType, result, progress, SecondsSinceRun(),
                                         RevivesCount(), kGameMode);
}
