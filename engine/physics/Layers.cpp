#include "engine/physics/Layers.hpp"

#include <array>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"

namespace engine {
namespace {
using Table = std::array<std::string, Layers::Count>;

Table Defaults() {
    Table t;
    // The usual built-in layers first, then the layers the race code names or tests by number.
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    t[8] = "Boat";
    t[9] = "Floor";
    t[10] = "Wall";
    t[11] = "Wreck";
    t[12] = "Ragdoll";
    t[18] = "Deadly";
    t[21] = "Bouncer";
    return t;
}

Table& Names() {
    static Table table = Defaults();
    return table;
}
}  // namespace

const std::string& Layers::Name(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= Count) return none;
    return Names()[static_cast<size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= Count) {
        Log::Warning("Layers: layer ", layer, " is outside 0..31");
        return;
    }
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::ResetNames() {
    Names() = Defaults();
}

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    // Straight over the table (boats ask for their ground mask by name several times a step).
    const Table& table = Names();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].size() == name.size() && table[i] == name) return static_cast<int>(i);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return Layers::Name(layer);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

namespace {
// The built-in names; the race names its own layers again as it builds.
[[maybe_unused]] const bool registered =
    Statics::Add("Layers", Statics::Order::Engine, [] { Names() = Defaults(); });
}  // namespace

}  // namespace engine
