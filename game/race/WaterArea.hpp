#pragma once
// A water volume (a trigger tagged "Water"): the water look that applies inside it is its setter's.
#include "engine/core/Behaviour.hpp"
#include "game/race/WaterPropertyBlockSetter.hpp"

class WaterArea : public engine::Behaviour {
public:
    engine::Ref<WaterPropertyBlockSetter> waterProperties;

    // The setter's block; an empty block (the material's own look) while no setter is assigned.
    const engine::MaterialPropertyBlock& WaterPropertyBlock() const;
};
