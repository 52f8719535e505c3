#pragma once
// Decides which level is played, instantiates it from the resources folder and remembers the
// player's progress through the levels in the preference store ("Stage", "LastLevelStarted",
// "LastLevelPassed"). One per game scene; what must outlive the scene reload is static.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/platform/DataReader.hpp"

namespace HC::Core {

class Stage;

class StageManager : public engine::Behaviour {
public:
    // What is played once every level of the list has been passed.
    enum class OutType : int32_t {
        Mix = 0,     // a random level, never the one played last in this process, kept until passed
        Repeat = 1,  // always the first level
    };

    struct StageData {
        int stageNumber = 0;
        // Project path of the level's stored object; must contain the folder "Resources"
        // (e.g. "Assets/Resources/Stages/Stage 3.json").
        std::string path;
    };
    // Records are shared so that the chosen list and the packs hold the same records (identity).
    using StageDataRef = std::shared_ptr<StageData>;

    struct StagesPackData {
        std::string name;
        std::vector<StageDataRef> stageData;  // in play order
    };

    // File extension of stored objects, removed from paths to make resource names.
    static constexpr const char* kStoredObjectExtension = ".json";

    static inline engine::Ref<StageManager> instance;
    // Levels started over the life of the installation (persisted as "LastLevelStarted").
    static inline int totalLevelsStarted = 0;
    // Index, in the chosen list, of the last level not yet passed, or -1 (persisted as "LastLevelPassed").
    static inline int lastLevelNumberID = -1;
    // Levels won in this process.
    static inline int sessionLevelsPassedCount = 0;
    // Index, in the chosen list, of the level instantiated last in this process; -1 at process start.
    static int sessionLastLevel() { return sessionLastLevel_; }

    OutType outType = OutType::Mix;
    std::vector<StagesPackData> stagesPacks;
    engine::Ref<Stage> currentStage;
    int currentStageID = 0;
    int currentPackID = 0;
    StageDataRef currentStageData;
    std::vector<StageDataRef> currentStagesPaths;
    engine::Event<Stage*> onStageLoaded;

    // Sum of the lengths of every pack.
    int allStagesCount() const;
    // -1 before instantiation; otherwise the levels of the packs before currentPackID plus the
    // position of currentStageData in its pack (-1 added when it is not there).
    int stageNumberInList() const;

    // Instantiates a level: number is 0-based, maxLevel the count of regular levels;
    // availableStagesNumbers (optional) restricts the choice to these indices of the pack.
    void Initialize(int number, int packID, int maxLevel,
                    const std::vector<int>* availableStagesNumbers = nullptr);
    void CompleteStage();
    void SetPreviousStage();

    // The resource name of a stored object's project path ("Assets/Resources/Stages/Stage 3.json" ->
    // "Stages/Stage 3"); empty when the path holds no "Resources" folder.
    static std::string ResourceName(const std::string& path);
    // Reads outType and the packs from data (assets/stages.json): every problem is reported with the
    // file and field, and a malformed entry is left out.
    void LoadPacks(const engine::DataReader& data, engine::DataErrors* errors = nullptr);
    // Back to the state of a fresh process (tests).
    static void ResetSessionState();

    void Awake() override;

private:
    int OutNumber(int count);
    // Builds the level at this index of currentStagesPaths; false (logged) when it cannot be built.
    bool InstantiateAt(int index);
    void Save();
    static inline int sessionLastLevel_ = -1;
    int temporalCurrentStageID_ = 0;
};

}  // namespace HC::Core
