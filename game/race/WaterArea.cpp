/*
 * Returns the setter's block by reference; the empty fallback is static so that it outlives the
 * call.
 */
#include "game/race/WaterArea.hpp"

const engine::MaterialPropertyBlock& WaterArea::WaterPropertyBlock() const {
    static const engine::MaterialPropertyBlock none;
    if (const WaterPropertyBlockSetter* setter = waterProperties.get())
        return setter->MaterialPropertyBlock();
    return none;
}
