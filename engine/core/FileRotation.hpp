#pragma once
// Files the game appends to for as long as it is played (the log, the analytics lines) are kept to a
// size: once one would pass its limit it becomes "<path>.1" (replacing the copy before it) and a new
// file starts, so the data folder holds at most twice the limit of each.
#include <cstdint>
#include <string>

namespace engine {

struct FileRotation {
    static constexpr std::uintmax_t kDefaultLimit = 4 * 1024 * 1024;

    // The one old copy of `path`.
    static std::string OldCopy(const std::string& path) { return path + ".1"; }
    // Moves `path` to its old copy when it holds `currentSize` bytes and `adding` more would pass
    // `limit` (a file already empty is never moved). True when it moved.
    static bool RotateIfFull(const std::string& path, std::uintmax_t currentSize, std::uintmax_t adding,
                             std::uintmax_t limit);
};

}  // namespace engine
