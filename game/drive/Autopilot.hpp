#pragma once
// Plays whole races on its own for tests, benchmarks and `flume --autopilot`: it taps the play
// button, steers the person's boat with finger drags through the real touch path (the same path a
// player's finger takes), and taps the done button on the finish or failure screen. Headless, with
// the fixed frame time, so one seed always gives the same race.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "engine/platform/AnalyticsSdk.hpp"
#include "game/race/RunRecording.hpp"

struct AutopilotOptions {
    // Who holds the finger: the racing autopilot, nobody at all, or a plain line-keeper.
    enum class Driver {
        Autopilot,  // rides the middle, passes obstacles and rivals on their far side
        None,       // never touches the screen: shows what the slide does with a resting boat
        Center,     // steers towards the middle of the slide and nothing else
        Human,      // a person of `skill`: sees only what a player sees, late, and errs (HumanDriver)
    };
    // "autopilot", "none", "center" or "human"; nullopt for anything else.
    static std::optional<Driver> ParseDriver(const std::string& name);
    static const char* DriverName(Driver driver);

    std::optional<uint32_t> seed;
    Driver driver = Driver::Autopilot;
    // The human driver's skill, 0 (a newcomer) to 1 (a practised player).
    float skill = 0.5f;
    // A level's resource name ("Stages/Stage 1"); empty plays the level the store holds.
    std::string level;
    // Game seconds from play after which an unfinished race counts as stuck. A replay gets no more
    // than its recorded race plus kReplayMargin (RaceTimeLimit).
    float timeLimit = 240;
    static constexpr double kReplayMargin = 10;
    double RaceTimeLimit() const;
    // Called every frame.
    std::function<void(int frame)> onFrame;
    // With a drawing context open: pictures of the start screen, the race (a few seconds in) and the
    // finish or failure screen, written as start.png, race.png and finish.png / failed.png here.
    std::string screenshotDir;
    // Plays this recorded race again instead of steering: its seed, level, frame times, start and
    // steering (seed and level above are then ignored).
    std::shared_ptr<const RunRecording> replay;
    // A scripted crash: the person's boat is wrecked this many game seconds after play.
    std::optional<float> crashAfter;
    // What to do with a revive offer: let it run out, decline it once the decline button wakes, or buy
    // it with the video.
    enum class Revive { Wait, Decline, Buy };
    Revive revive = Revive::Wait;
    // After a win, game seconds to keep watching the field on the finish screen (bots race on to the
    // line) before tapping done.
    float watchAfterWin = 0;
    // Take every offer (the offline coins' boosted claim at the start; after the race the x3 reward,
    // free and paid spins, boxes, ratings) instead of passing each one. The revive has its own choice.
    bool takeOffers = false;
};

struct AutopilotReport {
    struct BoatEntry {
        std::string name;
        bool bot = false;
        float z = 0;
        bool alive = true;
        bool finished = false;  // crossed the finish line alive (for the player: won)
        std::string cause;      // what crashed it ("punched", "deadly", "sea"), empty while alive
        // Race seconds (from play) at which the boat was wrecked, or none.
        std::optional<double> died_at;
    };
    std::string level;
    int level_number = 0;
    uint32_t seed = 0;
    std::string result;  // "win", "fail", or "timeout" when the race never ended
    // Revives bought during the race (the race then went on).
    int revives = 0;
    // Coins the race's reward paid, and the screens shown after the race, in order ("reward" first).
    int coins_earned = 0;
    std::vector<std::string> screens_after;
    int place = 0;
    double race_time = 0;
    int frames = 0;
    double wall_seconds = 0;
    std::vector<BoatEntry> boats;
    // The shop skins the player's boat wore in the race, category by category.
    std::vector<std::string> skins;
    int coins_before = 0;
    int coins_after = 0;
    // The analytics events reported during the run, in order.
    std::vector<engine::AnalyticsEvent> analytics;
    // The level number the store holds after the run (the next one after a win).
    int stored_level = 0;
    std::string error;

    bool ended() const { return result == "win" || result == "fail"; }
    // One JSON object with the keys above (stored_level and error left out); without wall_seconds
    // when comparing runs.
    std::string ToJson(bool withWallTime = true) const;
    std::string Summary() const;
};

// Registers the game's scenes, loads them and plays one level to its done button (and the reload
// that follows). The preference store must be open (or in memory).
AutopilotReport RunAutopilot(const AutopilotOptions& options);

// The levels the autopilot can race (the first pack of stages.json, the one the game plays), as resource
// names in play order; empty when stages.json cannot be read.
std::vector<std::string> RaceableLevels();
