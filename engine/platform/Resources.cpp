#include "engine/platform/Resources.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct State {
    std::mutex mutex;
    // Unset until the first use and again after SetRoot(""); RootLocked fills it.
    std::optional<std::string> root;
    std::map<std::string, DataReader> cache;  // by path relative to the root
    std::map<std::string, Resources::Builder> builders;
};

// The static is built at the first call, so a builder can be registered from another file's static
// initialiser whatever the initialisation order.
State& TheState() {
    static State state;
    return state;
}

std::string DefaultRoot() {
    if (const char* env = std::getenv("FLUME_ASSETS"); env && *env) return env;
    // A missing folder is an answer here, not an error.
    auto isFolder = [](const fs::path& p) {
        std::error_code ignored;
        return fs::is_directory(p, ignored);
    };
    std::error_code ec;
    // An installed game keeps its data next to the binary: <prefix>/bin/flume, <prefix>/share/flume/assets.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    auto upwards = [&](fs::path dir) -> std::optional<std::string> {
        for (; !dir.empty(); dir = dir.parent_path()) {
            if (isFolder(dir / "assets")) return (dir / "assets").string();
            if (dir == dir.root_path()) break;
        }
        return std::nullopt;
    };
    if (!ec) {
        fs::path installed = (exe.parent_path() / ".." / "share" / "flume" / "assets").lexically_normal();
        if (isFolder(installed)) return installed.string();
        // A binary built inside a checkout (build/release/app/flume): the checkout's assets, wherever
        // the game is started from.
        if (auto found = upwards(exe.parent_path())) return *found;
    }
#ifdef FLUME_SOURCE_ASSETS
    // A binary built in a folder outside its checkout: the assets of the checkout it was built from.
    if (isFolder(FLUME_SOURCE_ASSETS)) return FLUME_SOURCE_ASSETS;
#endif
    // Started from a checkout or a folder inside it.
    fs::path here = fs::current_path(ec);
    if (!ec)
        if (auto found = upwards(here)) return *found;
    return "assets";
}

// The caller must hold s.mutex, since this may write the root. The result refers into State, so it
// has to be copied before the lock is released.
const std::string& RootLocked(State& s) {
    if (!s.root) {
        s.root = DefaultRoot();
        Log::Info("Resources: assets folder ", *s.root);
    }
    return *s.root;
}

// The lock is held while the file is read, so two threads asking for one file do not both parse
// it. A failed load is not cached, and the next call tries the disk again.
std::optional<DataReader> LoadCached(const std::string& relativePath) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    if (auto it = s.cache.find(relativePath); it != s.cache.end()) return it->second;
    auto data = DataReader::FromFile((fs::path(RootLocked(s)) / relativePath).string());
    if (data) s.cache.emplace(relativePath, *data);
    return data;
}

bool CheckName(const std::string& name) {
    if (Resources::IsSafeName(name)) return true;
    Log::Error("Resources: refused the name \"", Log::Printable(name),
               "\" (it must stay inside the assets folder)");
    return false;
}

}  // namespace

std::string Resources::Root() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    return RootLocked(s);
}

void Resources::SetRoot(const std::string& path) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    if (path.empty())
        s.root.reset();
    else
        s.root = path;
    s.cache.clear();
}

// Whole path components are compared, so "a/../b" is refused while "a..b" passes.
bool Resources::IsSafeName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    fs::path path(name);
    if (path.is_absolute() || path.has_root_path()) return false;
    for (const fs::path& part : path)
        if (part == "..") return false;
    return true;
}

std::optional<DataReader> Resources::Load(const std::string& name) {
    if (!CheckName(name)) return std::nullopt;
    return LoadCached("resources/" + name + ".json");
}

std::optional<DataReader> Resources::LoadAsset(const std::string& relativePath) {
    if (!CheckName(relativePath)) return std::nullopt;
    return LoadCached(relativePath);
}

std::optional<std::string> Resources::AssetPath(const std::string& relativePath) {
    if (!CheckName(relativePath)) return std::nullopt;
    return (fs::path(Root()) / relativePath).string();
}

void Resources::ClearCache() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
}

void Resources::RegisterBuilder(const std::string& kind, Builder builder) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    if (builder)
        s.builders.insert_or_assign(kind, std::move(builder));
    else
        s.builders.erase(kind);
}

GameObject* Resources::Instantiate(const std::string& name) {
    // Load checks the name too; stopping here keeps a refused name from also being logged as an
    // unusable file.
    if (!CheckName(name)) return nullptr;
    std::optional<DataReader> data = Load(name);
    if (!data) {
        Log::Error("Resources: cannot instantiate \"", name, "\": no usable ",
                   (fs::path(Root()) / "resources" / (name + ".json")).string());
        return nullptr;
    }
    std::string kind = data->GetString("kind", "");
    // A copy, so the call below keeps its function even if another thread replaces or erases the
    // kind meanwhile.
    Builder builder;
    {
        State& s = TheState();
        std::lock_guard lock(s.mutex);
        if (auto it = s.builders.find(kind); it != s.builders.end()) builder = it->second;
    }
    if (!builder) {
        Log::Error(data->File(), ": unknown kind \"", kind, "\", nothing instantiated");
        return nullptr;
    }
    // Called without the lock held: builders load further resources.
    return builder(*data, name);
}

namespace {
// The files read so far, read again when next asked for; the assets folder and the builders stay.
[[maybe_unused]] const bool registered =
    Statics::Add("Resources", Statics::Order::Engine, [] { Resources::ClearCache(); });
}  // namespace

}  // namespace engine
