#pragma once
// `flume simulate`: races levels for a range of seeds with the autopilot, in worker processes, and sums
// the races up per level for balancing the pack. Each race is independent of the others (one seed always
// races the same way), so a batch can be split by level or seed range over any number of machines.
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
};

// Prints the table to `out` (progress to stderr on a terminal); 0 when every race ran, 1 when some could
// not (a worker died), 2 on bad options.
int RunSimulate(const SimulateOptions& options, FILE* out);
