#include "engine/core/FileRotation.hpp"

#include <cstdio>

namespace engine {

bool FileRotation::RotateIfFull(const std::string& path, std::uintmax_t currentSize, std::uintmax_t adding,
                                std::uintmax_t limit) {
    if (currentSize == 0 || currentSize + adding <= limit) return false;
    // rename() replaces the old copy in one step: there is never a moment with neither file.
    return std::rename(path.c_str(), OldCopy(path).c_str()) == 0;
}

}  // namespace engine
