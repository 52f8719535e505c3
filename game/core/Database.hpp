#pragma once
// The shared effect templates of the race, shipped in assets/database.json: each name maps to the
// resource (under assets/resources/) that builds the effect, e.g. "water_land" -> "Effects/WaterLand".
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/DataReader.hpp"

namespace HC::Core {

class Database {
public:
    std::map<std::string, std::string> effects;

    // The session's asset while a session with one exists, otherwise the first loaded asset; with
    // none loaded yet, assets/database.json is loaded now (or, if it is unusable, an empty one).
    // Never null.
    static const Database* GetDatabase();

    // Reads an asset; malformed entries are reported with the file and field and skipped.
    static std::shared_ptr<Database> FromData(const engine::DataReader& data,
                                              engine::DataErrors* errors = nullptr);
    static std::shared_ptr<Database> Load(const std::string& relativePath = "database.json");

    static void AddLoaded(std::shared_ptr<Database> asset);
    static const std::vector<std::shared_ptr<Database>>& Loaded();
    static void UnloadAll();
};

}  // namespace HC::Core
