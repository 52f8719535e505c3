#pragma once
// Picks, by the player's level number, the difficulty for this race and places its group of bots in
// the scene when it is created, so the bots exist before the race manager collects the boats. The
// stage manager must be created first: the level number is read from it.
//
// The table is data (assets/difficulty.json):
//   { "kind": "DifficultyTable", "default": "Easy",
//     "difficulties": { "Easy": "Difficulty/Easy", "Hard": "Difficulty/Hard" },
//     "allDifficulties": [ { "stagesRange": [1, 5], "difficulty": "Easy" }, ... ] }
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/platform/DataReader.hpp"
#include "game/levels/Difficulty.hpp"

class DifficultyManager : public engine::Behaviour {
public:
    struct DifficultyRange {
        engine::Vector2 stagesRange;  // x = first level, y = last level, both included
        std::shared_ptr<const Difficulty> difficulty;
    };

    static inline engine::Ref<DifficultyManager> instance;

    // In priority order: the first matching range wins.
    std::vector<DifficultyRange> allDifficulties;
    // The chosen difficulty; an editor default stays when no range matches.
    std::shared_ptr<const Difficulty> currentDifficultySettings;
    // The copy of the bot group placed in the scene (null when there was nothing to place).
    engine::Ref<engine::GameObject> botsInstance;

    // The first range with (x < level < y) or x == level or y == level; null when none matches.
    static const DifficultyRange* FindRange(const std::vector<DifficultyRange>& ranges, float level);

    // Fills allDifficulties and the default from the table; malformed entries are reported (with the
    // file and field) and left out. False when the table itself is unusable.
    bool LoadTable(const engine::DataReader& data, engine::DataErrors* errors = nullptr);
    // The shipped table, assets/difficulty.json.
    bool LoadTable();

    void Awake() override;
};
