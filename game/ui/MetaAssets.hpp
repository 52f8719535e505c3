#pragma once
// The data files of the meta layer (assets/rewards.json, wheel.json, treasures.json, upgrades.json,
// shop.json) read with every problem named by file and field: duplicated steps, negative prices, prizes
// and chances, chances that add up to nothing. The game plays on with the sound part (a bad entry is
// left out or given its default; a file with nothing usable falls back to the built-in table), and
// `flume validate` lists the same problems.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/DataReader.hpp"
#include "game/ui/UIFortuneWheel.hpp"
#include "game/ui/UIRoulette.hpp"

namespace MetaAssets {

inline constexpr int kWheelSectors = 8;

// The wheel's eight sectors (names, chances, counts; no angles or icons yet), or empty when the file
// gives no usable wheel (reported; the caller uses its built-in one).
std::vector<UIFortuneWheel::WheelTreasure> ReadWheel(const engine::DataReader& data);
// The roulette's treasures (no icons yet), or empty when none is usable (reported).
std::vector<Treasure> ReadTreasures(const engine::DataReader& data);

// The files `flume validate` checks beside the levels, and the problems in one of them ("" for
// none found). A missing or unparsable file is a problem of its own.
const std::vector<std::string>& Files();
std::vector<std::string> Check(const std::string& assetsRoot, const std::string& file);
// Prints "ok  " or "FAIL" per file with its problems, then a summary line; 0 when all are sound.
int RunCommand(const std::string& assetsRoot, std::FILE* out);

}  // namespace MetaAssets
