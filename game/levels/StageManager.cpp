/*
 * Chooses which level to play, builds it and keeps the player's progress. LoadPacks fills the
 * packs; Initialize then turns a stage number into an index of one pack, through OutNumber once
 * the number is past the list, and InstantiateAt builds that level and announces it. Progress is
 * held twice: currentStageID is the stage being played, temporalCurrentStageID_ the one to be
 * saved. CompleteStage and SetPreviousStage move only the second, and Save writes it when the
 * session object saves.
 */
#include "game/levels/StageManager.hpp"

#include <climits>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "game/core/Extensions.hpp"
#include "game/core/SavedValues.hpp"
#include "game/core/User.hpp"
#include "game/levels/Stage.hpp"

using engine::DataReader;
using engine::Log;
using engine::PlayerPrefs;

namespace HC::Core {

// Run through the registration at the end of the file. In both index fields -1 means that no level
// is remembered.
void StageManager::ResetSessionState() {
    instance = nullptr;
    totalLevelsStarted = 0;
    lastLevelNumberID = -1;
    sessionLevelsPassedCount = 0;
    sessionLastLevel_ = -1;
}

void StageManager::Awake() {
    instance = this;
    if (User* user = User::instance.get()) {
        user->onApplicationSaved.Add(this, [this] { Save(); });
        user->onGameRunned.Add(this,
                               [] { totalLevelsStarted = Extensions::SaturatingAdd(totalLevelsStarted, 1); });
    } else {
        Log::Warning("StageManager: no session object; progress will not be saved");
    }
    // One below its range would play some other level and report a level 0 or -5.
    currentStageID = SavedValues::Int("Stage", 1, 1, INT_MAX);
    // Until a stage is completed or stepped back from, the stage to save is the one being played.
    temporalCurrentStageID_ = currentStageID;
    totalLevelsStarted = SavedValues::Int("LastLevelStarted", 0, 0, INT_MAX);
    lastLevelNumberID = SavedValues::Int("LastLevelPassed", -1, -1, INT_MAX);
}

// After stage 5 is passed this stores 6, although currentStageID still reads 5.
void StageManager::Save() {
    PlayerPrefs::SetInt("Stage", temporalCurrentStageID_);
    PlayerPrefs::SetInt("LastLevelStarted", totalLevelsStarted);
    PlayerPrefs::SetInt("LastLevelPassed", lastLevelNumberID);
}

int StageManager::allStagesCount() const {
    int count = 0;
    for (const StagesPackData& pack : stagesPacks)
        count += static_cast<int>(pack.stageData.size());
    return count;
}

// Zero-based position across all packs: with packs of 10 and 5 stages, the third stage of the
// second pack is 10 + 2 = 12.
int StageManager::stageNumberInList() const {
    if (!currentStage) return -1;
    int before = 0;
    for (int i = 0; i < currentPackID && i < static_cast<int>(stagesPacks.size()); ++i)
        before += static_cast<int>(stagesPacks[i].stageData.size());
    int position = -1;
    if (currentPackID >= 0 && currentPackID < static_cast<int>(stagesPacks.size())) {
        const auto& list = stagesPacks[currentPackID].stageData;
        // Compares the records themselves, not their paths, so two entries naming the same level
        // stay distinct.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == currentStageData) {
                position = static_cast<int>(i);
                break;
            }
    }
    return before + position;
}

void StageManager::CompleteStage() {
    // Forgets the pending level, so that OutNumber draws a new one instead of offering the passed
    // one again.
    lastLevelNumberID = -1;
    sessionLevelsPassedCount = Extensions::SaturatingAdd(sessionLevelsPassedCount, 1);
    // Counted from the stage being played, so a second call for the same race does not advance the
    // stage twice.
    temporalCurrentStageID_ = Extensions::SaturatingAdd(currentStageID, 1);
    // Not saved here: the win saves the advance together with the race's coins once every finish
    // listener has run (User::Win).
}

void StageManager::SetPreviousStage() {
    lastLevelNumberID = -1;
    int previous = currentStageID - 1;
    int last = allStagesCount();
    // The upper limit is applied before the lower one: stage 30 with 12 levels goes to 12, and
    // with no levels at all the result is still 1.
    if (previous > last) previous = last;
    if (previous < 1) previous = 1;
    temporalCurrentStageID_ = previous;
}

int StageManager::OutNumber(int count) {
    if (outType == OutType::Repeat) return 0;
    // A random level that was started and not passed (also in an earlier run) is offered again.
    if (lastLevelNumberID != -1) return lastLevelNumberID;
    // The level played last in this session is left out, so it does not come twice in a row. If it
    // is the only one, no candidate remains and index 0 is taken.
    std::vector<int> candidates;
    for (int i = 0; i < count; ++i)
        if (i != sessionLastLevel_) candidates.push_back(i);
    Extensions::Shuffle(candidates, false);
    lastLevelNumberID = candidates.empty() ? 0 : candidates.front();
    return lastLevelNumberID;
}

// Cuts a stored path down to the resource name: "Assets/Resources/Stages/Stage 1" becomes
// "Stages/Stage 1". A path without "Resources" gives an empty name, which callers treat as
// unusable.
std::string StageManager::ResourceName(const std::string& path) {
    size_t at = path.find("Resources");
    if (at == std::string::npos) return {};
    std::string name = path.substr(at);
    auto removeAll = [&name](const std::string& part) {
        // Searches from the start after each removal until nothing matches. The part must not be
        // empty, or the loop would not end.
        for (size_t p = name.find(part); p != std::string::npos; p = name.find(part))
            name.erase(p, part.size());
    };
    removeAll("Resources/");
    removeAll(kStoredObjectExtension);
    return name;
}

void StageManager::Initialize(int number, int packID, int maxLevel, const std::vector<int>* available) {
    if (allStagesCount() == 0) return;
    engine::Resources::ClearCache();
    if (packID < 0 || packID >= static_cast<int>(stagesPacks.size())) {
        Log::Error("StageManager: there is no stage pack ", packID, " (", stagesPacks.size(), " packs)");
        return;
    }
    currentPackID = packID;
    const auto& pack = stagesPacks[packID].stageData;
    // The list holds indexes into the pack, in the order to be played. One bad index refuses the
    // whole choice and leaves no paths behind.
    if (available) {
        currentStagesPaths.assign(available->size(), nullptr);
        for (size_t i = 0; i < available->size(); ++i) {
            int k = (*available)[i];
            if (k < 0 || k >= static_cast<int>(pack.size())) {
                Log::Error("StageManager: available stage ", k, " is not in pack ", packID, " (", pack.size(),
                           " stages)");
                currentStagesPaths.clear();
                return;
            }
            currentStagesPaths[i] = pack[k];
        }
    } else {
        currentStagesPaths = pack;
    }
    const int length = static_cast<int>(currentStagesPaths.size());
    // The wrap below divides by the length: an empty pack has nothing to play.
    if (length == 0) {
        Log::Error("StageManager: stage pack ", packID, " has no stages to choose from");
        return;
    }
    const bool pastTheList = number >= maxLevel;
    if (pastTheList) number = OutNumber(length);
    const float n = static_cast<float>(number), len = static_cast<float>(length);
    // Wraps with floor, so negative numbers land in range too: of 12 levels, 14 gives 2 and -1
    // gives 11. A remembered index from a longer list is brought into range the same way.
    int index = static_cast<int>(n - std::floor(n / len) * len);
    // Float rounding on huge numbers could land on the length itself.
    if (index < 0 || index >= length) index = 0;

    // A level that cannot be built is skipped with a message, and the next one in the list is played
    // instead (and counted as the player's level), rather than an empty race that never ends.
    for (int skipped = 0; skipped < length; ++skipped) {
        // Tries each level once, going round the end: from index 2 of 3 the order is 2, 0, 1.
        const int at = (index + skipped) % length;
        if (!InstantiateAt(at)) continue;
        if (skipped > 0) {
            Log::Warning("StageManager: skipped ", skipped, skipped == 1 ? " level" : " levels",
                         " that cannot be played; playing ", ResourceName(currentStageData->path));
            // Within the list, skipping one level from stage 5 makes the player's stage 6, for
            // saving too. Past the list the index does not follow from the stage number, so the
            // number stays.
            if (!pastTheList) {
                currentStageID = Extensions::SaturatingAdd(currentStageID, skipped);
                temporalCurrentStageID_ = currentStageID;
            }
        }
        return;
    }
    Log::Error("StageManager: no level of pack ", packID, " can be played");
}

bool StageManager::InstantiateAt(int index) {
    // Both are set before the level is built, so a level counts as started, and can be offered
    // again, until CompleteStage clears it.
    sessionLastLevel_ = index;
    lastLevelNumberID = index;
    const StageDataRef& record = currentStagesPaths[index];
    std::string name = record ? ResourceName(record->path) : std::string();
    if (name.empty()) {
        Log::Error("StageManager: the stage path \"", record ? record->path : std::string(),
                   "\" names no object in a Resources folder");
        return false;
    }
    Log::Info(name);
    engine::GameObject* copy = engine::Resources::Instantiate(name);
    if (!copy) return false;
    size_t slash = name.find_last_of('/');
    copy->name = slash == std::string::npos ? name : name.substr(slash + 1);
    currentStage = copy->GetComponent<Stage>();
    if (!currentStage) {
        Log::Error("StageManager: \"", name, "\" has no Stage on its root");
        // Removes the unusable copy at once, before the caller tries the next level.
        engine::Object::DestroyImmediate(copy);
        return false;
    }
    currentStageData = record;
    // Comes last so that listeners find currentStage and currentStageData already set.
    onStageLoaded.Invoke(currentStage.get());
    return true;
}

void StageManager::LoadPacks(const DataReader& source, engine::DataErrors* errors) {
    engine::DataErrors local;
    DataReader data = source.WithErrors(errors ? *errors : local);
    std::string out = data.GetString("outType", "Mix", DataReader::Optional);
    if (out == "Mix")
        outType = OutType::Mix;
    else if (out == "Repeat")
        outType = OutType::Repeat;
    else
        data.Report("outType", "is \"" + out + "\", should be \"Mix\" or \"Repeat\"; using Mix");
    stagesPacks.clear();
    for (const DataReader& p : data.Items("stagesPacks")) {
        StagesPackData pack;
        pack.name = p.GetString("name", "", DataReader::Optional);
        for (const DataReader& s : p.Items("stageData")) {
            auto record = std::make_shared<StageData>();
            record->stageNumber = s.GetInt("stageNumber", 0);
            record->path = s.GetString("path", "");
            // The same test InstantiateAt makes, applied early. Dropped stages take no position,
            // so the ones after them move up.
            if (ResourceName(record->path).empty()) {
                s.Report("path", "\"" + record->path + "\" has no Resources folder; stage left out");
                continue;
            }
            pack.stageData.push_back(std::move(record));
        }
        // A pack left without stages is kept, so pack numbers still match the file; Initialize
        // refuses it as empty.
        stagesPacks.push_back(std::move(pack));
    }
}

}  // namespace HC::Core

namespace {
// The session's level counters start at none played.
[[maybe_unused]] const bool registeredStatics = engine::Statics::Add(
    "StageManager", engine::Statics::Order::Game, [] { HC::Core::StageManager::ResetSessionState(); });
}  // namespace
