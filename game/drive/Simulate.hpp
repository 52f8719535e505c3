#pragma once
// `flume simulate`: races levels for a range of seeds with a driver (the autopilot unless told), in
// worker processes, and sums the races up per level for balancing the pack; or, with `difficulty`, races
// them with every driver and prints how hard each level is for each. Each race is independent of the others
// (one seed always races the same way), so a batch can be split by level or seed range over any number of
// machines.
#include <cstdio>
#include <string>
#include <vector>

struct SimulateOptions {
    std::vector<std::string> levels;  // "all" (or none) for every level in stages.json
    std::string seeds = "1-10";       // "A-B" or one seed
    int jobs = 0;                     // worker processes; 0: one per core
    std::string out;                  // one JSON line per race (the race report), in level and seed order
    // After a win, game seconds the bots race on to the line (the table's "bots fin"); the wait ends
    // as soon as every bot still racing is past it. 0: the race ends with the player's finish.
    float watch = 60;
    // Who steers: "autopilot", "none", "center" or "human" (with `skill`).
    std::string driver = "autopilot";
    float skill = 0.5f;
    // The difficulty table instead: every level raced by none, center, human at 0.3, 0.6 and 0.9, and
    // autopilot over the seeds, a win rate and a mean place each (driver and skill are then ignored).
    bool difficulty = false;
    // Every race of a worker in the worker's own process, one after another, rather than each in a
    // process forked for it: the same report, without the crash isolation.
    bool inProcess = false;
};

// Prints the table to `out` (progress to stderr on a terminal); 0 when every race ran, 1 when some could
// not (a worker died), 2 on bad options.
int RunSimulate(const SimulateOptions& options, FILE* out);
