/*
 * Holds the table of purchasable upgrades and works out the price and effect of each from its
 * level. All reads the file once through Read, or takes Defaults, and caches the result; levels
 * are not part of that step and stay 0 until LoadLevel is called on an entry. An upgrade is priced
 * either by formula (autoPrice) or by its list of grades, and the level methods branch on that.
 * Entries are found by position, so their order in the table matters to UpgradeEffects::FromStore.
 */
#include "game/core/Upgrade.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "game/core/SavedValues.hpp"

using engine::DataReader;
using engine::PlayerPrefs;

namespace {

constexpr const char* kFile = "upgrades.json";
// Far beyond any table we ship; keeps a hand-edited level from overflowing a price.
constexpr int kLevelLimit = 10000;

// The empty optional means "not read yet", which a plain empty vector could not tell apart from a
// table without entries.
std::optional<std::vector<Upgrade>>& Loaded() {
    static std::optional<std::vector<Upgrade>> all;
    return all;
}

}  // namespace

int Upgrade::TopLevel() const {
    return autoPrice ? maxLevel : static_cast<int>(grades.size());
}

// currentLevel counts the levels bought, so as an index it already points at the next grade. With
// gradePrice 120, level 0 asks 120 and level 2 asks 360. Table mode returns 0 past the last grade,
// so check IsMax before treating 0 as a price.
float Upgrade::NextPrice() const {
    if (autoPrice) return gradePrice * static_cast<float>(currentLevel + 1);
    if (currentLevel >= 0 && currentLevel < static_cast<int>(grades.size()))
        return grades[currentLevel].price;
    return 0;
}

float Upgrade::CurrentValue() const {
    if (autoPrice) return GetAutoUpgradeValue();
    // Level 2 reads grades[1]; a level above the table's size reads the last grade instead of
    // running off the end.
    const int bought = std::min(currentLevel, static_cast<int>(grades.size()));
    return bought > 0 ? grades[bought - 1].value : 0.0f;
}

// The upper bound comes from TopLevel, so the mode and its grades or maxLevel must be filled in
// before this call, as must the name that forms the key.
void Upgrade::LoadLevel() {
    // No grade beyond the table: its effects and prices (and the offline rate) end there.
    currentLevel = SavedValues::Int(SavedKey(), 0, 0, std::clamp(TopLevel(), 0, kLevelLimit));
}

// Sets the value without calling PlayerPrefs::Save; User::SaveData is where that commit is made.
void Upgrade::SaveLevel() const {
    PlayerPrefs::SetInt(SavedKey(), currentLevel);
}

std::vector<Upgrade> Upgrade::Defaults() {
    Upgrade speed;
    speed.name = "Start Speed";
    speed.description = "Faster off the start line";
    // Counting from 1 gives the first grade a real effect and price: 0.04 for 150, up to 0.2 for
    // 750.
    for (int i = 1; i <= 5; ++i)
        speed.grades.push_back({0.04f * i, 150.0f * i});
    Upgrade boost;
    boost.name = "Boost Time";
    boost.description = "Longer boost after a ramp";
    for (int i = 1; i <= 5; ++i)
        boost.grades.push_back({0.3f * i, 200.0f * i});
    Upgrade offline;
    offline.name = "Offline Earnings";
    offline.description = "Coins while you are away";
    // By formula, level 10 yields 10 x 1 = 10, and that last level costs 120 x 10 = 1200.
    offline.autoPrice = true;
    offline.baseValue = 1;
    offline.gradePrice = 120;
    offline.maxLevel = 10;
    return {speed, boost, offline};
}

std::vector<Upgrade> Upgrade::Read(const DataReader& data) {
    std::vector<Upgrade> out;
    for (const DataReader& item : data.Items("upgrades")) {
        Upgrade u;
        u.name = item.GetString("name", "");
        if (u.name.empty()) {
            item.Report("name", "should be a non-empty name (it is part of the saved key)");
            // Dropping an entry moves the later ones up a slot, which changes what the fixed
            // indices refer to.
            continue;
        }
        u.description = item.GetString("description", "", DataReader::Optional);
        u.autoPrice = item.GetBool("autoPrice", false, DataReader::Optional);
        if (u.autoPrice) {
            u.baseValue = item.GetFloat("baseValue", 0);
            // The finite test is needed beside the sign test because NaN < 0 is false.
            if (!std::isfinite(u.baseValue) || u.baseValue < 0) {
                item.Report("baseValue", "should be 0 or more; using 0");
                u.baseValue = 0;
            }
            u.gradePrice = item.GetFloat("gradePrice", 0);
            if (!std::isfinite(u.gradePrice) || u.gradePrice < 0) {
                item.Report("gradePrice", "should not be negative; using 0");
                u.gradePrice = 0;
            }
            // A maxLevel of 25000 becomes 10000, and a negative one becomes 0, which makes the
            // upgrade count as maxed from the start.
            u.maxLevel = std::clamp(item.GetInt("maxLevel", 0), 0, kLevelLimit);
        } else {
            for (const DataReader& g : item.Items("grades")) {
                float price = g.GetFloat("price", 0);
                if (!std::isfinite(price) || price < 0) {
                    g.Report("price", "should not be negative, using 0");
                    // A bad number is zeroed and the grade kept, so the grades after it keep their
                    // level numbers.
                    price = 0;
                }
                float value = g.GetFloat("value", 0);
                if (!std::isfinite(value)) {
                    g.Report("value", "should be a finite number, using 0");
                    value = 0;
                }
                // Grade declares value before price, the reverse of the reading order above.
                u.grades.push_back({value, price});
            }
        }
        out.push_back(std::move(u));
    }
    return out;
}

std::vector<Upgrade>& Upgrade::All() {
    std::optional<std::vector<Upgrade>>& all = Loaded();
    if (!all) {
        std::vector<Upgrade> read;
        // A file that cannot be loaded leaves read empty, so it ends in the same fallback as a
        // short table.
        if (std::optional<DataReader> data = engine::Resources::LoadAsset(kFile)) read = Read(*data);
        // The screen and the race count on three slots.
        if (read.size() < 3) {
            engine::Log::Warning(std::string(kFile) +
                                 ": \"upgrades\" should list three upgrades, using the defaults");
            // The defaults replace the whole table, including any valid entries that were read.
            read = Defaults();
        }
        all = std::move(read);
    }
    return *all;
}

void Upgrade::ResetForTests() {
    Loaded().reset();
}

UpgradeEffects UpgradeEffects::FromStore() {
    UpgradeEffects e;
    std::vector<Upgrade>& all = Upgrade::All();
    // Works on copies, so loading the stored levels leaves currentLevel in the shared table
    // untouched.
    Upgrade speed = all[kStartSpeed];
    speed.LoadLevel();
    Upgrade boost = all[kBoostTime];
    boost.LoadLevel();
    // Read accepts negative grade values, so the effect is floored at 0 here.
    e.startSpeedBonus = std::max(0.0f, speed.CurrentValue());
    e.rampBoostSeconds = std::max(0.0f, boost.CurrentValue());
    return e;
}

namespace {
// Read from the assets again when next asked for.
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("Upgrade", engine::Statics::Order::Game, [] { Upgrade::ResetForTests(); });
}  // namespace
