#pragma once
// One difficulty of the race: the group of bot boats that start in it. The group is a stored object
// (a resource of kind "BotsPreset", see BotsPreset.hpp), copied into the scene by DifficultyManager.
#include <string>

class Difficulty {
public:
    std::string name;
    // Resource name of the stored bot group, e.g. "Difficulty/Easy".
    std::string botsPreset;
};
