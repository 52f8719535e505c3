#pragma once
// Checks level files for anything that would break a race before anyone plays them: everything the
// level reader rejects (unknown kinds, objects off the slide, a missing finish), plus what the reader
// alone cannot see: a course that turns back on itself or climbs too steeply for a boat before the
// finish (ranking and progress both run along +z), and obstacles that wall off the whole slide.
// Every problem names the file and the field, as the reader's own reports do.
#include <cstdio>
#include <string>
#include <vector>

namespace engine {
class DataReader;
}

struct LevelCheck {
    std::string file;
    std::vector<std::string> problems;
    // Worth a look but raceable: the level passes with these.
    std::vector<std::string> warnings;
    bool ok() const { return problems.empty(); }
};

class LevelValidator {
public:
    // Course headings further than this from +z before the finish turn the race around.
    static constexpr float kMaxHeading = 75;
    // Steeper climbs than this (degrees uphill) stop a boat before it reaches the top.
    static constexpr float kMaxClimb = 8;
    // A bend turns at most this many degrees per metre (a radius of about 57 m). Boats steer from
    // the slide's heading and the water carries them round, so a resting finger follows any bend up
    // to this; sharper ones swing the hull and the camera faster than a racer can read at flight speed.
    static constexpr float kMaxBendRate = 1.0f;
    // Racers' start places (the player's and every bot's) closer than this (metres) are warned about:
    // the boats start side by side, a bot within the player's punch reach (no punch lands in the race's
    // first moments, so the level still races fairly).
    static constexpr float kMinStartGap = 3.0f;
    // Closer than this the hulls overlap at the line, and the level is refused.
    static constexpr float kMinStartOverlap = 1.2f;

    static LevelCheck Check(const engine::DataReader& data, const std::string& name);
    // A level file on disk; an unreadable file is one problem.
    static LevelCheck CheckFile(const std::string& path);
    // The level files the game ships: every entry of the packs in stages.json (under assetsRoot), then
    // any other file of resources/Stages. A pack entry without its file is reported in *problems.
    static std::vector<std::string> ShippedLevels(const std::string& assetsRoot,
                                                  std::vector<std::string>* problems = nullptr);
    // `flume validate [PATH...]`: checks the given files (the shipped levels when none), prints one
    // line per level and one per problem or warning to out, and returns the exit code (0 when all are
    // playable, warnings or not).
    static int RunCommand(const std::vector<std::string>& paths, const std::string& assetsRoot,
                          std::FILE* out);
};
