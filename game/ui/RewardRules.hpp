#pragma once
// What a race pays and what follows it, from assets/rewards.json: coins by place (first clearly best,
// a loss still pays a little), gems for first place on every few levels, the video multiplier of the
// finish reward, and the order and rhythm of the screens after a win. Missing or broken values fall
// back to the defaults below, each reported with the file and field.
#include <string>
#include <vector>

#include "engine/platform/DataReader.hpp"

struct RewardRules {
    struct Step {
        std::string step;
        // Shown on levels that are a multiple of `every`, from level `from` on.
        int every = 1;
        int from = 1;
        bool DueOn(int level) const { return level >= from && every > 0 && level % every == 0; }
    };

    std::vector<int> coinsByPlace{100, 60, 40, 30, 25};
    int lossCoins = 15;
    int videoMultiplier = 3;
    float noThanksDelay = 1.5f;
    int gemsForFirstEvery = 5;
    int gemsForFirst = 3;
    int maxRewardScreens = 2;
    // Screens after the finish screen before the start screen; what is due beyond waits for a later win.
    int maxScreensAfterWin = 2;
    std::vector<Step> afterWin;

    // Coins for a won race at `place` (1 first; places past the table get its last entry) or for a loss.
    int CoinsFor(bool won, int place) const;
    int GemsFor(bool won, int place, int level) const;

    static RewardRules Read(const engine::DataReader& data);
    static RewardRules Defaults();
    // Read once from the assets folder.
    static const RewardRules& Get();
    static void ResetForTests();
};
