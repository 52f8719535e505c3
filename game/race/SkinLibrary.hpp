#pragma once
// Materials by name, for data that names them (the bots' looks in the settings asset). The content
// code registers the game's materials at start-up.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Material.hpp"

class SkinLibrary {
public:
    static void Register(const std::string& name, std::shared_ptr<engine::Material> material) {
        Materials()[name] = std::move(material);
    }
    // Null for a name never registered.
    static std::shared_ptr<engine::Material> Find(std::string_view name) {
        auto it = Materials().find(name);
        return it == Materials().end() ? nullptr : it->second;
    }
    static void Clear() { Materials().clear(); }

private:
    static std::map<std::string, std::shared_ptr<engine::Material>, std::less<>>& Materials() {
        static std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> materials;
        return materials;
    }
};
