#pragma once
// The project's physics layer table (names of layers 0..31) and layer masks built from it.
// The table is data: the game may rename layers at start-up with Layers::SetName.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int Count = 32;
    // "" for an unnamed layer or an index outside 0..31.
    static const std::string& Name(int layer);
    // Renames a layer; an index outside 0..31 is refused with a log line.
    static void SetName(int layer, std::string name);
    // Back to the project defaults: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI",
    // 8 "Boat", 9 "Floor", 10 "Wall", 11 "Wreck", 12 "Ragdoll", 18 "Deadly", 21 "Bouncer".
    static void ResetNames();
};

// A bit set of layers (bit n = layer n). Converts to and from int like a plain mask.
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    // The layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
