/*
 * Turns level files into lists of problems and warnings, and a batch of files into a printed
 * report with an exit code. RunCommand takes its files from the caller or from ShippedLevels and
 * passes each to CheckFile, which opens it and hands the reader to Check. Check lets
 * LevelData::Read parse the level and, if that succeeds, runs four passes over it. The passes walk
 * the parsed lists beside readers of the same document, so that a finding made on parsed values is
 * reported at the field it came from. They depend on both lists having the same order.
 */
#include "game/levels/LevelValidator.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/platform/DataReader.hpp"
#include "game/levels/LevelData.hpp"
#include "game/levels/StageManager.hpp"

using engine::DataReader;
using engine::Vector3;

namespace {

// Rounds to one decimal for messages: 12.345 reads 12.3 and 8.04 reads 8. The checks themselves
// compare the unrounded values.
std::string Number(float v) {
    std::ostringstream s;
    s << std::round(v * 10) / 10;
    return s.str();
}

// The footprint of an obstacle across the slide: lateral extent and extent along the course.
struct Span {
    float at0, at1, x0, x1;
    // Position in level.objects and in the reader's list alike, so that a report lands on the
    // right object.
    size_t index;
};

// The pieces in which the course turns back or climbs too steeply before the finish.
void CheckCourse(const LevelData& level, const DataReader& data) {
    const std::vector<DataReader> pieces = data.Child("track").Items("pieces");
    float begin = 0;
    bool headingReported = false, climbReported = false;
    for (size_t i = 0; i < level.pieces.size() && i < pieces.size(); ++i) {
        const float end = begin + level.pieces[i].length;
        // begin is the sum of the lengths before this piece. Pieces that start at or after the
        // finish are not raced, so their direction does not matter.
        if (begin >= level.finish.at) break;
        // Counted in whole metres: a float distance stepped by 1 stops moving at 2^24 m.
        const float stop = std::min(end, level.finish.at);
        // Samples stand one metre apart, from the piece's start: a piece from 60 to 110 m with the
        // finish at 90 gives 30 steps and samples 60 to 90. On a piece from 60 to 72.5 the last
        // sample is at 72, and the next piece goes on at 72.5.
        const int steps = static_cast<int>(std::min(std::floor(stop - begin), LevelData::kMaxCourseLength));
        for (int step = 0; step <= steps; ++step) {
            const float d = begin + static_cast<float>(step);
            const Vector3 f = level.path.Sample(d).forward();
            const float flat = std::sqrt(f.x * f.x + f.z * f.z);
            // Measured from +z: 0 runs straight on, 90 and -90 run sideways along x, 180 runs
            // back. The climb is taken against the horizontal length, so it is positive uphill
            // whatever the heading.
            const float heading = std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
            const float climb = std::atan2(f.y, flat) * engine::Mathf::Rad2Deg;
            // The two flags outlive the piece loop: a course gets at most one report of each sort,
            // at the first sample beyond the limit, not one per metre.
            if (!headingReported && std::fabs(heading) > LevelValidator::kMaxHeading) {
                pieces[i].Report("angle", "turns the course to a heading of " + Number(heading) +
                                              " degrees at " + Number(d) + " m, before the finish (" +
                                              Number(level.finish.at) + " m): beyond " +
                                              Number(LevelValidator::kMaxHeading) +
                                              " the race runs away from the finish line");
                headingReported = true;
            }
            if (!climbReported && climb > LevelValidator::kMaxClimb) {
                pieces[i].Report("angle", "climbs " + Number(climb) + " degrees at " + Number(d) +
                                              " m, before the finish: boats stall above " +
                                              Number(LevelValidator::kMaxClimb) + " degrees uphill");
                climbReported = true;
            }
        }
        begin = end;
    }
}

// Bends sharper than a resting finger is carried round.
void CheckBends(const LevelData& level, const DataReader& data) {
    const std::vector<DataReader> pieces = data.Child("track").Items("pieces");
    for (size_t i = 0; i < level.pieces.size() && i < pieces.size(); ++i) {
        const TrackPiece& p = level.pieces[i];
        // Written as a negation so that a NaN length is skipped along with zero and negative ones;
        // the division below needs a positive length.
        if (p.type != TrackPiece::Type::Bend || !(p.length > 0)) continue;
        // The sign is dropped, so bends to either side count alike: 25 degrees in 50 m is 0.5 and
        // passes, 90 degrees in 60 m is 1.5 and is reported.
        const float rate = std::fabs(p.angle) / p.length;
        if (rate > LevelValidator::kMaxBendRate)
            pieces[i].Report("angle", "turns " + Number(std::fabs(p.angle)) + " degrees in " +
                                          Number(p.length) + " m, " + Number(rate) +
                                          " degrees per metre: sharper than " +
                                          Number(LevelValidator::kMaxBendRate) +
                                          " per metre, the slide cannot carry a boat round at racing speed");
    }
}

// Start places so close that the hulls overlap (a problem), or near enough that boats start side by
// side or a bot in the player's punch reach (a warning).
void CheckStarts(const LevelData& level, const DataReader& data, const DataReader& warn) {
    const std::vector<DataReader> bots = data.Items("bots", DataReader::Optional);
    // The same bots through the second reader: what is reported on warnBots lands in the warnings
    // and leaves the level passing.
    const std::vector<DataReader> warnBots = warn.Items("bots", DataReader::Optional);
    // The player goes in first, so placed[0] is the player and placed[k] is bot k - 1; the wording
    // of the messages depends on this order.
    std::vector<Vector3> placed = {level.PointOf(level.start)};
    for (size_t i = 0; i < level.bots.size() && i < bots.size() && i < warnBots.size(); ++i) {
        const Vector3 p = level.PointOf(level.bots[i]);
        for (size_t k = 0; k < placed.size(); ++k) {
            const float gap = Vector3::Distance(p, placed[k]);
            if (gap >= LevelValidator::kMinStartGap) continue;
            const std::string other = k == 0 ? std::string("the player") : "bot " + std::to_string(k - 1);
            // A gap of 0.9 m is a problem, 2 m only a warning, and 3 m or more has already been
            // passed over above.
            if (gap < LevelValidator::kMinStartOverlap)
                bots[i].Report("at", "starts " + Number(gap) + " m from " + other + ", closer than " +
                                         Number(LevelValidator::kMinStartOverlap) +
                                         " m: the boats overlap at the line");
            else
                warnBots[i].Report("at", "starts " + Number(gap) + " m from " + other + ", closer than " +
                                             Number(LevelValidator::kMinStartGap) +
                                             " m: the boats start side by side" +
                                             (k == 0 ? ", in the player's punch reach" : ""));
            break;
        }
        // Added after its own comparisons, so a bot is not measured against itself and a pair
        // comes up at most once, from the later bot.
        placed.push_back(p);
    }
}

// Deadly and bouncing obstacles side by side that leave no gap a boat fits through.
void CheckBlocked(const LevelData& level, const DataReader& data) {
    const std::vector<DataReader> objects = data.Items("objects", DataReader::Optional);
    std::vector<Span> spans;
    for (size_t i = 0; i < level.objects.size(); ++i) {
        const LevelObject& o = level.objects[i];
        if (o.kind != "deadly" && o.kind != "bouncer") continue;
        Vector3 size = o.size;
        // A zero size takes the kind's default box. A deadly object at 150 m with x -1.5 then
        // covers 149.6 to 150.4 m along the course and -2.1 to -0.9 across it.
        if (size.sqrMagnitude() == 0)
            size = o.kind == "deadly" ? Vector3(1.2f, 1, 0.8f) : Vector3(1.6f, 0.9f, 1);
        spans.push_back({o.place.at - size.z / 2, o.place.at + size.z / 2, o.place.x - size.x / 2,
                         o.place.x + size.x / 2, i});
    }
    constexpr float kBoatWidth = 1.6f;
    std::set<size_t> reported;
    for (const Span& s : spans) {
        // Obstacles reaching more than 1 m past the finish are left out, as are those an earlier
        // report already covers.
        if (s.at1 > level.finish.at + 1 || reported.count(s.index)) continue;
        // Everything overlapping this obstacle along the course, merged across.
        std::vector<std::pair<float, float>> across;
        // Neighbours are found by strict overlap with s, so boxes that merely touch end to end do
        // not count. Two members may both overlap s without overlapping each other.
        std::vector<size_t> members;
        for (const Span& t : spans)
            if (t.at0 < s.at1 && t.at1 > s.at0) {
                across.push_back({t.x0, t.x1});
                members.push_back(t.index);
            }
        // The sweep below needs the boxes ordered by their left edge.
        std::sort(across.begin(), across.end());
        // The water the boats ride spans most of the tube's width.
        const float half = level.path.Sample(s.at0).width * 0.5f * 0.85f;
        // The sweep runs from the left edge of the water to the right, with reach as the furthest
        // edge covered so far. In a tube 7 m wide, half is 2.975; boxes at -2.1 to -0.9 and 0.2 to
        // 1.8 leave gaps of 0.875, 1.1 and 1.175 m, so the widest is below 1.6 and the spot is
        // reported.
        float reach = -half, widestGap = 0;
        for (const auto& [x0, x1] : across) {
            // A box that starts beyond the water is cut at its edge, so no gap is counted outside.
            // Overlapping boxes give a negative difference, which the maximum ignores.
            widestGap = std::max(widestGap, std::min(x0, half) - reach);
            // A narrow box can end inside a wider earlier one, so reach must not move back.
            reach = std::max(reach, x1);
        }
        widestGap = std::max(widestGap, half - reach);
        if (widestGap < kBoatWidth) {
            objects[s.index].Report("x", "with " + std::to_string(members.size() - 1) +
                                             " other obstacle(s) beside it at " + Number(s.at0) +
                                             " m leaves a gap of " + Number(std::max(0.0f, widestGap)) +
                                             " m, narrower than a boat (" + Number(kBoatWidth) + " m)");
            // The whole group is marked so that its other members do not repeat the finding.
            // Marked ones still count as neighbours when a later obstacle is looked at.
            reported.insert(members.begin(), members.end());
        }
    }
}

}  // namespace

LevelCheck LevelValidator::Check(const DataReader& source, const std::string& name) {
    LevelCheck check;
    engine::DataErrors errors;
    DataReader data = source.WithErrors(errors);
    // Reads the same document as data, but its reports go to the warnings, which ok() does not
    // look at.
    DataReader warn = source.WithErrors(check.warnings);
    check.file = data.File();
    // Read adds its problems to the result directly. Without a level there is no path to sample,
    // so a refused file is listed with its reading problems alone.
    std::optional<LevelData> level = LevelData::Read(source, name, &check.problems);
    if (level) {
        CheckCourse(*level, data);
        CheckBlocked(*level, data);
        CheckBends(*level, data);
        CheckStarts(*level, data, warn);
    }
    check.problems.insert(check.problems.end(), errors.begin(), errors.end());
    return check;
}

LevelCheck LevelValidator::CheckFile(const std::string& path) {
    std::string error;
    std::optional<DataReader> data = DataReader::FromFile(path, &error);
    if (!data) return {path, {error.empty() ? path + ": cannot be read" : error}, {}};
    // The folder plays no part in the name: other/Stage 1.json is checked as "Stages/Stage 1".
    std::string name = std::filesystem::path(path).stem().string();
    return Check(*data, "Stages/" + name);
}

std::vector<std::string> LevelValidator::ShippedLevels(const std::string& assetsRoot,
                                                       std::vector<std::string>* problems) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    // Normalised paths already listed: a level named twice is returned once, and the folder scan
    // below passes over it.
    std::set<std::string> seen;
    const fs::path root(assetsRoot);
    const std::string list = (root / "stages.json").string();
    // Callers may pass no list, in which case the findings are dropped.
    auto report = [problems](std::string p) {
        if (problems) problems->push_back(std::move(p));
    };
    std::string error;
    if (std::optional<DataReader> packs = DataReader::FromFile(list, &error)) {
        // The game reads the list the way the stage manager does; its reports are the list's problems.
        engine::DataErrors errors;
        DataReader data = packs->WithErrors(errors);
        std::vector<DataReader> packList = data.Items("stagesPacks");
        size_t firstPackLevels = 0;
        for (size_t p = 0; p < packList.size(); ++p)
            for (const DataReader& stage : packList[p].Items("stageData")) {
                // The value is not needed here; the read is made for the reports it may leave in
                // errors.
                stage.GetInt("stageNumber", 0);
                const std::string path = stage.GetString("path", "");
                const std::string name = HC::Core::StageManager::ResourceName(path);
                const fs::path file = root / "resources" / (name + ".json");
                // With an error code the file test answers false on failure instead of throwing.
                // The empty name is tested first, since it would otherwise stand for a file called
                // just ".json".
                std::error_code ec;
                if (name.empty() || !fs::is_regular_file(file, ec)) {
                    stage.Report("path", "\"" + path + "\" names no level file under resources");
                    continue;
                }
                // Counted before the duplicate test, because a repeated entry is still something
                // to play.
                if (p == 0) ++firstPackLevels;
                if (seen.insert(file.lexically_normal().string()).second) out.push_back(file.string());
            }
        // The game plays the first pack: without a level there, there is nothing to play.
        if (firstPackLevels == 0)
            report(list +
                   ": the first pack of \"stagesPacks\" lists no level that has a file; the game has "
                   "nothing to play");
        for (std::string& e : errors)
            report(std::move(e));
    } else {
        report(error.empty() ? list + ": cannot be read" : error);
    }
    std::vector<std::string> extra;
    // Given to the iterator so that a missing folder yields no entries instead of an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root / "resources" / "Stages", ec)) {
        if (entry.path().extension() != ".json" || seen.count(entry.path().lexically_normal().string()))
            continue;
        // A pipe or a device would hang or flood the check; only level files are levels.
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) {
            report(entry.path().string() + ": not a regular file, left out");
            continue;
        }
        extra.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting keeps the output the same from run to run.
    std::sort(extra.begin(), extra.end());
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

int LevelValidator::RunCommand(const std::vector<std::string>& paths, const std::string& assetsRoot,
                               std::FILE* out) {
    // The reports are the output here; the same lines in the log would only repeat them.
    const engine::Log::Level logLevel = engine::Log::GetLevel();
    // The level is global to the log, so every way out of this function has to pass the line that
    // restores it.
    engine::Log::SetLevel(engine::Log::Level::Off);
    std::vector<std::string> listProblems;
    std::vector<std::string> files = paths.empty() ? ShippedLevels(assetsRoot, &listProblems) : paths;
    // Starts from the list's own problems, so a bad stages.json fails the run even when every
    // level file passes.
    size_t problems = listProblems.size(), broken = 0, warnings = 0;
    for (const std::string& p : listProblems)
        std::fprintf(out, "  %s\n", p.c_str());
    for (const std::string& file : files) {
        LevelCheck check = CheckFile(file);
        std::fprintf(out, "%s %s\n", check.ok() ? "ok  " : "FAIL", file.c_str());
        for (const std::string& p : check.problems)
            std::fprintf(out, "  %s\n", p.c_str());
        for (const std::string& w : check.warnings)
            std::fprintf(out, "  warning: %s\n", w.c_str());
        problems += check.problems.size();
        warnings += check.warnings.size();
        // Counts files, while problems counts messages: one file with three problems adds 1 here
        // and 3 there.
        broken += check.ok() ? 0 : 1;
    }
    engine::Log::SetLevel(logLevel);
    std::fprintf(out, "validate: %zu level%s, %zu with problems, %zu problem%s, %zu warning%s\n",
                 files.size(), files.size() == 1 ? "" : "s", broken, problems, problems == 1 ? "" : "s",
                 warnings, warnings == 1 ? "" : "s");
    // Having checked nothing is a failure too. Warnings do not affect the code.
    return problems == 0 && !files.empty() ? 0 : 1;
}
