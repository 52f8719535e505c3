#pragma once
// The race's materials by name: the bots' looks (the names the settings asset lists, "Rider Red",
// "Helmet Red", "Boat Red", ...), the player's look and the slide's surfaces. Registered in the
// SkinLibrary once; later calls return the same materials.
#include <memory>
#include <string>

#include "engine/math/Color.hpp"
#include "engine/render/Material.hpp"

class RaceMaterials {
public:
    // Registers every material (idempotent).
    static void Register();
    // A registered material, registering everything first; a plain lit white one for unknown names.
    static std::shared_ptr<engine::Material> Get(const std::string& name);

    // A lit material of one colour under `name`, registered the first time it is asked for (the shop's
    // skins name their colours this way).
    static std::shared_ptr<engine::Material> Colored(const std::string& name, engine::Color color,
                                                     float gloss);

    // The player's boat wears a colour no bot preset uses.
    static constexpr const char* kPlayerLook = "Player";
    static engine::Color PaletteColor(const std::string& look);
};
