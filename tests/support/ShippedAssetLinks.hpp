#pragma once
// A scratch copy of the shipped assets made of links, for tests that race on levels or lists of their
// own: cheap to make, and the shipped files are never touched.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/Resources.hpp"

namespace testing_support {

// Links every shipped top-level entry but `resources` and `own`, and every resource but the levels,
// into a fresh directory of the temp dir named after `name` and the process; the levels folder is made
// empty for the test's own. Returns the directory; the test points Resources at it and removes it.
inline std::filesystem::path LinkShippedAssets(const std::string& name, const std::string& own) {
    namespace fs = std::filesystem;
    const fs::path real = fs::absolute(engine::Resources::Root());
    const fs::path dir = fs::temp_directory_path() / ("flume-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "resources" / "Stages");
    for (const auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "resources" && e.path().filename() != own)
            fs::create_symlink(e.path(), dir / e.path().filename());
    for (const auto& e : fs::directory_iterator(real / "resources"))
        if (e.path().filename() != "Stages")
            fs::create_symlink(e.path(), dir / "resources" / e.path().filename());
    return dir;
}

}  // namespace testing_support
