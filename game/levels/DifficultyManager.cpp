/*
 * Turns the player's level number into a difficulty and puts that difficulty's bot group into the
 * scene. LoadTable first builds one shared Difficulty per name, then fills allDifficulties with
 * ranges that point to them. Awake searches that list through FindRange and instantiates the group
 * it finds. The table therefore has to be loaded before Awake runs; otherwise Awake can only use a
 * currentDifficultySettings that was already set.
 */
#include "game/levels/DifficultyManager.hpp"

#include <map>

#include "engine/core/Log.hpp"
#include "engine/platform/Resources.hpp"
#include "game/levels/StageManager.hpp"

using namespace engine;

// The result points into the given vector, so it is valid only until that vector is changed or
// destroyed.
const DifficultyManager::DifficultyRange* DifficultyManager::FindRange(
    const std::vector<DifficultyRange>& ranges, float level) {
    for (const DifficultyRange& r : ranges) {
        const float x = r.stagesRange.x, y = r.stagesRange.y;
        // For the range (1, 5), level 3 passes the strict test, while 1 and 5 pass through the
        // equalities.
        if ((x < level && y > level) || x == level || y == level) return &r;
    }
    return nullptr;
}

bool DifficultyManager::LoadTable(const DataReader& source, DataErrors* errors) {
    DataErrors local;
    const DataReader data = source.WithErrors(errors ? *errors : local);
    if (!data.IsObject()) {
        data.Report("", "should be an object with the difficulty ranges");
        return false;
    }
    std::map<std::string, std::shared_ptr<const Difficulty>> byName;
    const DataReader list = data.Child("difficulties");
    for (const std::string& key : list.Keys()) {
        std::string preset = list.GetString(key, "");
        if (preset.empty() || !Resources::IsSafeName(preset)) {
            list.Report(key, "should name a bot group resource");
            continue;
        }
        // Ranges that name the same difficulty share this one object.
        auto d = std::make_shared<Difficulty>();
        d->name = key;
        d->botsPreset = preset;
        byName[key] = d;
    }
    auto lookup = [&](const DataReader& node, const std::string& field,
                      DataReader::Presence presence) -> std::shared_ptr<const Difficulty> {
        std::string name = node.GetString(field, "", presence);
        if (name.empty()) return nullptr;
        auto it = byName.find(name);
        if (it == byName.end()) {
            node.Report(field, "names no entry of \"difficulties\"");
            return nullptr;
        }
        return it->second;
    };
    // Cleared only after the root check, so an unusable table leaves the earlier ranges in place,
    // and a second load replaces them instead of adding to them.
    allDifficulties.clear();
    for (const DataReader& entry : data.Items("allDifficulties")) {
        DifficultyRange r;
        r.stagesRange = entry.GetVector2("stagesRange", {0, 0});
        r.difficulty = lookup(entry, "difficulty", DataReader::Required);
        // An entry without a known difficulty is dropped, whereas a reversed range is reported but
        // kept.
        if (!r.difficulty) continue;
        if (r.stagesRange.x > r.stagesRange.y) entry.Report("stagesRange", "first level is after the last");
        allDifficulties.push_back(std::move(r));
    }
    // A missing or unknown default leaves the current setting untouched.
    if (auto def = lookup(data, "default", DataReader::Optional)) currentDifficultySettings = def;
    return true;
}

bool DifficultyManager::LoadTable() {
    std::optional<DataReader> data = Resources::LoadAsset("difficulty.json");
    return data && LoadTable(*data);
}

void DifficultyManager::Awake() {
    instance = this;
    const HC::Core::StageManager* stages = HC::Core::StageManager::instance.get();
    if (!stages) Log::Warning("DifficultyManager: no stage manager yet, using level 0");
    const float level = stages ? static_cast<float>(stages->currentStageID) : 0.0f;
    if (const DifficultyRange* r = FindRange(allDifficulties, level))
        currentDifficultySettings = r->difficulty;
    if (!currentDifficultySettings) {
        Log::Warning("DifficultyManager: no difficulty for level ", level, "; the race has no bots");
        return;
    }
    // The stored group carries its own position and rotation; its builder applies them.
    botsInstance = Resources::Instantiate(currentDifficultySettings->botsPreset);
}
