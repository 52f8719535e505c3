#pragma once
// One recorded race: what the player's boat steered by on every physics step, with the seed, the
// level and the frame times that make the race repeat exactly, and a coarse track of where the boat
// went (for the ghost). Stored as a small binary file; docs/recorded-runs.md describes the layout.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

class TrackPath;

struct RunRecording {
    static constexpr uint16_t kVersion = 3;
    // The ghost's track is sampled every this many physics steps.
    static constexpr int kGhostEvery = 5;

    enum class SeedMode : uint8_t {
        // The seeds were pinned for the whole process (--seed, the autopilot, tests): the replay pins
        // them the same way and starts from the boot screen.
        Process = 0,
        // The shared generator was reseeded with `seed` when the race scene loaded (a played race).
        RaceScene = 1,
    };
    enum class Result : uint8_t { None = 0, Win = 1, Fail = 2 };

    // What the player did to the race besides steering, on the frame it happened.
    struct Event {
        enum class Kind : uint8_t { Pause = 0, Resume = 1, Revive = 2 };
        uint32_t frame = 0;  // frames of the race scene before it
        Kind kind = Kind::Pause;
    };

    struct GhostSample {
        float time = 0;  // seconds since the race started
        engine::Vector3 position;
        engine::Quaternion rotation;
    };

    SeedMode seedMode = SeedMode::Process;
    uint32_t seed = 0;
    std::string level;  // resource name, "Stages/Stage 1"
    // The clocks when the race scene was built (a played race's depend on how long the boot took).
    engine::Time::Clock clock;
    // Frames of the race scene (from its first) until the race started.
    uint32_t startFrame = 0;
    // The unscaled time of every frame of the race scene, from its first.
    std::vector<double> frameTimes;
    // The steering value the boat turned by on each physics step of the race, in order.
    std::vector<float> steering;
    std::vector<Event> events;
    std::vector<GhostSample> ghost;
    Result result = Result::None;
    int32_t place = 0;
    double raceTime = 0;

    bool won() const { return result == Result::Win; }

    // The whole file. Runs of equal frame times and steering values are stored once with a count.
    std::string Encode() const;
    // Null with a reason (truncated, another version, damaged, not a recording) on bad bytes.
    static std::optional<RunRecording> Decode(const std::string& bytes, std::string* error);

    // Why no race could have been recorded like this (a clock, frame time, steering value, event,
    // ghost pose, place or race time that is NaN, infinite, backward or out of range), or empty.
    // Decode refuses such a file.
    std::string Implausible() const;
    // Why the ghost's track leaves this course (a pose farther from the slide than a ramp's flight
    // takes a boat), or empty.
    std::string OffCourse(const TrackPath& course) const;
    // How far beyond the slide's width from its axis a boat can fly off a ramp.
    static constexpr float kMaxFlight = 60;

    // Written through a temporary file and a rename, so a crash never leaves half a recording.
    bool Save(const std::string& path, std::string* error = nullptr) const;
    // Only a regular file, its size checked before it is read; the error names the file.
    static std::optional<RunRecording> Load(const std::string& path, std::string* error);

    // The file in `folder` that keeps the best winning run on a level, for the ghost.
    static std::string BestPath(const std::string& folder, const std::string& level);
};
