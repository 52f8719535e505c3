#pragma once
// The upgrades the player buys with coins: their table of levels (assets/upgrades.json) and the level
// bought so far, saved under the upgrade's name followed by " grade". Shared read-only data apart from
// currentLevel, which the upgrades screen raises. The race reads the effects of the first two
// (UpgradeEffects); the third is the offline-earnings rate.
#include <string>
#include <vector>

#include "engine/platform/DataReader.hpp"

class Upgrade {
public:
    struct Grade {
        float value = 0;  // the effect of that level
        float price = 0;  // the price of buying that level
    };

    // The asset's name; part of the saved key.
    std::string name;
    std::string description;
    int currentLevel = 0;
    float baseValue = 0;
    bool autoPrice = false;
    float gradePrice = 0;
    int maxLevel = 0;
    std::vector<Grade> grades;

    // maxLevel in automatic mode, the number of grades in table mode.
    int TopLevel() const;
    bool IsMax() const { return currentLevel >= TopLevel(); }
    // The price of the next level (meaningless at the top level).
    float NextPrice() const;
    // baseValue x level: coins per minute for the offline-earnings upgrade.
    float GetAutoUpgradeValue() const { return baseValue * static_cast<float>(currentLevel); }
    // The effect of the level bought: the value of the last grade bought (table mode) or the automatic
    // value; 0 at level 0.
    float CurrentValue() const;

    std::string SavedKey() const { return name + " grade"; }
    // currentLevel from the store (0 when absent; a negative stored level reads 0).
    void LoadLevel();
    void SaveLevel() const;

    // The shipped upgrades, read once from assets/upgrades.json; the three defaults when the file is
    // missing or broken (the problem is logged with the file and field).
    static std::vector<Upgrade>& All();
    static std::vector<Upgrade> Read(const engine::DataReader& data);
    static std::vector<Upgrade> Defaults();
    // Forget the loaded table (tests).
    static void ResetForTests();
};

// What the bought upgrades do in a race, read from the store when a race starts.
struct UpgradeEffects {
    static constexpr int kStartSpeed = 0;
    static constexpr int kBoostTime = 1;
    static constexpr int kOfflineEarnings = 2;

    // Extra speed at the start of a race, as a fraction (0.08: 8 % faster), held for kStartBoostSeconds.
    float startSpeedBonus = 0;
    // Seconds added to the speed boost after a ramp landing.
    float rampBoostSeconds = 0;

    static constexpr float kStartBoostSeconds = 2.5f;

    static UpgradeEffects FromStore();
};
