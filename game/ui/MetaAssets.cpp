/*
 * Turns the meta data files into tables and checks them for a command-line run. ReadWheel and
 * ReadTreasures go entry by entry, report a bad value at its field, then repair or drop the entry,
 * and return an empty list when the table as a whole can't be used. Check runs the reader that
 * matches a file name with the reports collected in a list, so a file is judged by the same code
 * that loads it. RunCommand puts each name from Files through Check and turns the total into the
 * exit code.
 */
#include "game/ui/MetaAssets.hpp"

#include <cmath>
#include <set>

#include "engine/core/Log.hpp"
#include "game/core/Upgrade.hpp"
#include "game/ui/RewardRules.hpp"
#include "game/ui/ShopCatalogue.hpp"

using engine::DataReader;

namespace MetaAssets {
namespace {

// A chance is a weight of the draw: a finite number, 0 or more.
float Chance(const DataReader& item, const char* what) {
    const float chance = item.GetFloat("chance", 1);
    // The finite test also turns away NaN. The -1 tells the caller that the chance was bad: the
    // wheel raises it to 0, the treasure list drops the entry.
    if (std::isfinite(chance) && chance >= 0) return chance;
    item.Report("chance", std::string("should be 0 or more; ") + what);
    return -1;
}

}  // namespace

std::vector<UIFortuneWheel::WheelTreasure> ReadWheel(const DataReader& data) {
    std::vector<UIFortuneWheel::WheelTreasure> out;
    double total = 0;
    for (const DataReader& item : data.Items("sectors")) {
        // The ninth entry is reported once and ends the loop: a list of twelve gives one report
        // and keeps its first eight.
        if (static_cast<int>(out.size()) >= kWheelSectors) {
            item.Report("", "the wheel has eight sectors; this one is left out");
            break;
        }
        UIFortuneWheel::WheelTreasure t;
        t.treasureName = item.GetString("name", "Gold50");
        // A sector cannot be left out (the wheel is drawn with eight): a bad chance never wins.
        t.chance = std::max(0.0f, Chance(item, "this sector is never won"));
        t.count = item.GetInt("count", 0, DataReader::Optional);
        if (t.count < 0) {
            item.Report("count", "a prize should be 0 or more; using 0");
            t.count = 0;
        }
        // Summed in double, where eight finite floats can't overflow.
        total += t.chance;
        out.push_back(t);
    }
    // Only a short list gets here, since the loop keeps at most eight. A list of seven gives an
    // empty result, not a wheel with a gap.
    if (out.size() != static_cast<size_t>(kWheelSectors)) {
        data.Report("sectors", "should list eight prizes; using the built-in wheel");
        return {};
    }
    // The chances are 0 or more by now, so this holds only when all eight are 0.
    if (!(total > 0)) {
        data.Report("sectors",
                    "the chances add up to nothing, so no prize can be drawn; using the built-in wheel");
        return {};
    }
    return out;
}

std::vector<Treasure> ReadTreasures(const DataReader& data) {
    std::vector<Treasure> out;
    std::set<std::string> names;
    double total = 0;
    for (const DataReader& item : data.Items("treasures")) {
        Treasure t;
        t.name = item.GetString("name", "");
        if (t.name.empty()) {
            item.Report("name", "a treasure needs a name; this one is left out");
            continue;
        }
        // The first entry keeps the name, even if it is dropped further down for its chance; a
        // later one with the same name still counts as a duplicate.
        if (!names.insert(t.name).second) {
            item.Report("name", "\"" + t.name + "\" is listed already; this one is left out");
            continue;
        }
        t.description = item.GetString("description", "", DataReader::Optional);
        t.chance = Chance(item, "this treasure is left out");
        if (t.chance < 0) continue;
        t.count = item.GetVector2("count", {0, 0}, DataReader::Optional);
        if (!std::isfinite(t.count.x) || !std::isfinite(t.count.y) || t.count.x < 0 || t.count.y < 0) {
            item.Report("count", "a prize should be 0 or more; using none");
            t.count = {0, 0};
        } else if (t.count.y < t.count.x) {
            item.Report("count", "should be [lowest, highest]; using the lowest");
            // A count of [5, 2] becomes (5, 6), while an equal pair such as [5, 5] is left as it
            // is.
            t.count.y = t.count.x + 1;
        }
        t.raysColor = item.GetColor("raysColor", engine::Color(1, 0.82f, 0.25f, 1), DataReader::Optional);
        total += t.chance;
        out.push_back(t);
    }
    // An empty list goes back without a report from here; Check adds one if nothing else was
    // reported.
    if (!out.empty() && !(total > 0)) {
        data.Report("treasures",
                    "the chances add up to nothing, so no treasure can be drawn; using the built-in ones");
        return {};
    }
    return out;
}

// The order here is the order of the printed report. A name added here needs a branch in Check
// too, or the file is only tested for being readable.
const std::vector<std::string>& Files() {
    static const std::vector<std::string> files = {"rewards.json", "wheel.json", "treasures.json",
                                                   "upgrades.json", "shop.json"};
    return files;
}

std::vector<std::string> Check(const std::string& assetsRoot, const std::string& file) {
    std::vector<std::string> problems;
    std::string error;
    std::optional<DataReader> data = DataReader::FromFile(assetsRoot + "/" + file, &error);
    if (!data) {
        problems.push_back(error.empty() ? file + ": cannot be read" : error);
        return problems;
    }
    // Reports made through this reader are gathered in problems, so the branches below can drop
    // the tables they get back.
    const DataReader checked = data->WithErrors(problems);
    if (file == "rewards.json") {
        RewardRules::Read(checked);
    } else if (file == "wheel.json") {
        ReadWheel(checked);
    } else if (file == "treasures.json") {
        if (ReadTreasures(checked).empty() && problems.empty())
            checked.Report("treasures", "lists no treasure; using the built-in ones");
    } else if (file == "upgrades.json") {
        if (Upgrade::Read(checked).size() < 3)
            checked.Report("upgrades", "should list three upgrades; using the defaults");
    } else if (file == "shop.json") {
        if (ShopCatalogue::Read(checked).categories.empty())
            checked.Report("categories", "no usable category; the shop is empty");
    }
    return problems;
}

int RunCommand(const std::string& assetsRoot, std::FILE* out) {
    const engine::Log::Level logLevel = engine::Log::GetLevel();
    // Keeps log lines out of the report while the files are read; the caller's level is put back
    // after the loop.
    engine::Log::SetLevel(engine::Log::Level::Off);
    size_t problems = 0, broken = 0;
    for (const std::string& file : Files()) {
        const std::vector<std::string> found = Check(assetsRoot, file);
        std::fprintf(out, "%s %s\n", found.empty() ? "ok  " : "FAIL", file.c_str());
        for (const std::string& p : found)
            std::fprintf(out, "  %s\n", p.c_str());
        problems += found.size();
        // Counts files, where problems counts single reports: one file with three reports adds 1
        // here and 3 there.
        broken += found.empty() ? 0 : 1;
    }
    engine::Log::SetLevel(logLevel);
    std::fprintf(out, "validate: %zu meta asset%s, %zu with problems, %zu problem%s\n", Files().size(),
                 Files().size() == 1 ? "" : "s", broken, problems, problems == 1 ? "" : "s");
    return problems == 0 ? 0 : 1;
}

}  // namespace MetaAssets
