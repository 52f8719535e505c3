/*
 * Works out what a race pays and keeps the reward settings behind it. Read starts from a full set
 * of defaults and overwrites a field when the data holds an acceptable value, so one bad field
 * does not spoil the others. The result sits in a single static optional, which Get fills on its
 * first call and ResetForTests empties.
 */
#include "game/ui/RewardRules.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Statics.hpp"
#include "engine/platform/Resources.hpp"

using engine::DataReader;

namespace {

constexpr int kCoinLimit = 1000000;

// A static inside a function is built on first use, so it does not depend on the order in which
// files initialise their globals.
std::optional<RewardRules>& Loaded() {
    static std::optional<RewardRules> rules;
    return rules;
}

// An out-of-range value is replaced by the default, not moved to the nearest limit: a
// videoMultiplier of 250 is reported and becomes 3, not 100.
int Bounded(const DataReader& d, const char* name, int def, int lo, int hi) {
    const int v = d.GetInt(name, def, DataReader::Optional);
    if (v < lo || v > hi) {
        d.Report(name, "should be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", using " +
                           std::to_string(def));
        return def;
    }
    return v;
}

}  // namespace

int RewardRules::CoinsFor(bool won, int place) const {
    if (!won) return lossCoins;
    // Has to come before the clamp, whose upper limit would otherwise be 0, below its lower limit
    // of 1.
    if (coinsByPlace.empty()) return 0;
    const int i = std::clamp(place, 1, static_cast<int>(coinsByPlace.size())) - 1;
    return coinsByPlace[static_cast<size_t>(i)];
}

// With the defaults, first place on level 10 pays 3 gems and on level 11 none. The test for a
// positive gemsForFirstEvery comes before the remainder, so 0 turns the gems off instead of
// dividing by zero.
int RewardRules::GemsFor(bool won, int place, int level) const {
    return won && place == 1 && gemsForFirstEvery > 0 && level % gemsForFirstEvery == 0 ? gemsForFirst : 0;
}

RewardRules RewardRules::Defaults() {
    RewardRules r;
    for (const char* s : {"keys", "chest_room", "skin_progress"})
        r.afterWin.push_back({s, 1, 1});
    r.afterWin.push_back({"gift", 4, 1});
    r.afterWin.push_back({"wheel", 3, 1});
    r.afterWin.push_back({"league", 1, 1});
    r.afterWin.push_back({"rate_us", 1, 1});
    r.afterWin.push_back({"lottery", 10, 10});
    r.afterWin.push_back({"roulette", 7, 7});
    return r;
}

RewardRules RewardRules::Read(const DataReader& data) {
    RewardRules r = Defaults();
    if (data.Has("coinsByPlace")) {
        std::vector<int> coins;
        for (const DataReader& c : data.Items("coinsByPlace")) {
            const int v = c.AsInt(-1);
            if (v < 0 || v > kCoinLimit) {
                c.Report("", "should be a number of coins from 0 to " + std::to_string(kCoinLimit));
                // One bad amount drops the whole list, since skipping it would shift the later
                // places up. The default table then stays.
                coins.clear();
                break;
            }
            coins.push_back(v);
        }
        if (!coins.empty()) r.coinsByPlace = coins;
    }
    r.lossCoins = Bounded(data, "lossCoins", r.lossCoins, 0, kCoinLimit);
    r.videoMultiplier = Bounded(data, "videoMultiplier", r.videoMultiplier, 1, 100);
    r.gemsForFirstEvery = Bounded(data, "gemsForFirstEvery", r.gemsForFirstEvery, 0, 1000);
    r.gemsForFirst = Bounded(data, "gemsForFirst", r.gemsForFirst, 0, 1000);
    r.maxRewardScreens = Bounded(data, "maxRewardScreens", r.maxRewardScreens, 0, 10);
    r.maxScreensAfterWin = Bounded(data, "maxScreensAfterWin", r.maxScreensAfterWin, 0, 10);
    const float delay = data.GetFloat("noThanksDelay", r.noThanksDelay, DataReader::Optional);
    if (delay >= 0 && delay <= 10)
        r.noThanksDelay = delay;
    else
        data.Report("noThanksDelay", "should be from 0 to 10 seconds, using 1.5");
    // A list in the data replaces the default steps entirely, so an empty one means no screens
    // after a win.
    if (data.Has("afterWin")) {
        std::vector<Step> steps;
        std::set<std::string> named;
        for (const DataReader& s : data.Items("afterWin")) {
            Step step;
            step.step = s.GetString("step", "");
            if (step.step.empty()) continue;
            // One screen once a race: a second entry would show it twice after one win.
            if (!named.insert(step.step).second) {
                s.Report("step", "\"" + step.step + "\" is listed already; this one is left out");
                continue;
            }
            step.every = Bounded(s, "every", 1, 1, 1000);
            step.from = Bounded(s, "from", 1, 1, 100000);
            steps.push_back(step);
        }
        r.afterWin = steps;
    }
    return r;
}

// ResetForTests destroys the object behind this reference, so do not keep it across a reset.
const RewardRules& RewardRules::Get() {
    std::optional<RewardRules>& rules = Loaded();
    if (!rules) {
        std::optional<DataReader> data = engine::Resources::LoadAsset("rewards.json");
        rules = data ? Read(*data) : Defaults();
    }
    return *rules;
}

void RewardRules::ResetForTests() {
    Loaded().reset();
}

namespace {
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("RewardRules", engine::Statics::Order::Game, [] { RewardRules::ResetForTests(); });
}  // namespace
