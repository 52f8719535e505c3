/*
 * Hangs the race on the session's events, so Awake needs the User instance to exist already;
 * without it none of the handlers run. Initialisation loads the stage and gathers the boats, after
 * which a routine keeps the ranking current until it is stopped. ReviveUser feeds a returning boat
 * back into that same ranking.
 */
#include "game/race/GameManager.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Haptics.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/Boat.hpp"
#include "game/race/SafePoints.hpp"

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
    }
}

void GameManager::OnInitialize() {
    if (User* user = User::instance.get()) {
        user->onGamePaused.Add(this, [] { HC::Core::TimeManager::SetTimescale(0); });
        user->onGameResume.Add(this, [] { HC::Core::TimeManager::SetTimescale(1); });
    }
    // The stage is passed as an index one below its ID, so stage 5 goes in as 4.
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
    // The person's boat remembers where it rode safely, for a revive (the boats have not started yet,
    // so Player::user may still be unset: the builder's bot flag tells).
    for (const Ref<Boat>& b : allBoats)
        if (!b->isBot && !b->GetComponent<SafePoints>()) b->gameObject()->AddComponent<SafePoints>();
    std::stable_sort(allBoatsPlaces.begin(), allBoatsPlaces.end(),
                     [](const Ref<Boat>& a, const Ref<Boat>& b) {
                         return a->transform()->position().z > b->transform()->position().z;
                     });
    // A repeated FindBoats would otherwise leave two ranking routines running side by side.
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
    // Must come before the sort, whose comparison dereferences both boats and would fail on a
    // destroyed one.
    std::erase_if(allBoatsPlaces, [](const Ref<Boat>& b) {
        return !b || b->isDead() || !b->gameObject()->activeInHierarchy();
    });
    std::stable_sort(allBoatsPlaces.begin(), allBoatsPlaces.end(),
                     [](const Ref<Boat>& a, const Ref<Boat>& b) {
                         return a->transform()->position().z > b->transform()->position().z;
                     });
    // Reset first, so a person missing from the list ends with 0 while lastUserPlace stays. Third
    // in line is index 2, giving place 3; after a crash userPlace is 0 and ShownUserPlace still
    // says 3.
    userPlace = 0;
    const Player* user = Player::user.get();
    if (!user) return;
    for (size_t i = 0; i < allBoatsPlaces.size(); ++i)
        if (static_cast<const Player*>(allBoatsPlaces[i].get()) == user) {
            userPlace = static_cast<int>(i) + 1;
            lastUserPlace = userPlace;
            break;
        }
}

// The boat must be alive again before UpdatePlaces runs, or that pass would drop it at once.
bool GameManager::ReviveUser(float holdSeconds) {
    auto* boat = dynamic_cast<Boat*>(Player::user.get());
    if (!boat || !boat->Revive(holdSeconds)) return false;
    Ref<Boat> ref(boat);
    // The crash may not have been followed by a ranking pass yet, in which case the boat is still
    // listed; adding it blindly would rank it twice. Its position at the back is corrected by the
    // sort in UpdatePlaces.
    if (std::find(allBoatsPlaces.begin(), allBoatsPlaces.end(), ref) == allBoatsPlaces.end())
        allBoatsPlaces.push_back(ref);
    UpdatePlaces();
    return true;
}

void GameManager::OnRun() {
    if (Player* user = Player::user.get())
        if (UserData::instance) user->nickname = UserData::instance->nickname;
    Haptics::Medium();
}

void GameManager::OnWin() {
    Haptics::Medium();
    if (HC::Core::StageManager* stages = HC::Core::StageManager::instance.get()) stages->CompleteStage();
}

void GameManager::OnLose() {
    Haptics::Heavy();
}
