// includecheck ROOT [--used]: reads every #include of ROOT/engine, ROOT/game and ROOT/app and fails, naming
// the file and line, on an include that climbs the ladder of folders, crosses into a library the folder's
// CMakeLists.txt does not declare, reaches into another library's detail/ folder, or names a
// third-party header outside engine/ (or in a public engine header). A forward declaration of a class
// that a folder on a higher row (or another folder of the same row) defines fails like an include of
// it. It also checks the declared dependencies themselves: each one lower on the ladder, none repeated,
// none unused. And it keeps one singleton idiom: a static instance handle is an engine::Ref, which reads
// null once its object is gone, never a raw pointer that someone must remember to clear.
//
// tests/, tools/ and bench/ have rules of their own (docs/ladder.md): a test folder includes what its
// test program's DEPS reach, its own helpers and tests/support; a tool includes the libraries, its own
// folder and tools/common; a benchmark includes the libraries and the third-party headers its own
// .cmake links. None of them reaches into a detail/ folder, app/ or another one's folder.
//
// The ladder, lowest first (a folder may include only folders on lower rows; folders on one row do not
// include each other):
//   engine: math < core < platform < {anim, audio, input, navigation, physics, render} < tween < ui
//   game:   core < {levels, camera} < {race, graphics} < {ai, services} < builders < ui < content < drive
//   app above everything.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Rank of each library folder; engine below game. Adding a folder means giving it a row here.
const std::map<std::string, int> kRanks = {
    {"engine/math", 0},   {"engine/core", 1},    {"engine/platform", 2},   {"engine/anim", 3},
    {"engine/audio", 3},  {"engine/input", 3},   {"engine/navigation", 3}, {"engine/physics", 3},
    {"engine/render", 3}, {"engine/tween", 4},   {"engine/ui", 5},         {"game/core", 10},
    {"game/levels", 11},  {"game/camera", 11},   {"game/race", 12},        {"game/graphics", 12},
    {"game/ai", 13},      {"game/services", 13}, {"game/builders", 14},    {"game/ui", 15},
    {"game/content", 16}, {"game/drive", 17},
};

// Forward declarations that tie a folder to a higher one on purpose, each with its reason. A behaviour's
// contact messages name the physics types the physics folder calls them with; the core never uses them.
const std::map<std::string, std::set<std::string>> kDeclaredAbove = {
    {"engine/core/Behaviour.hpp", {"Collider", "Collision"}},
};

// Headers of the libraries the engine wraps; the game and the app see engine types only.
const std::vector<std::string> kThirdPartyPrefixes = {
    "SDL",  "bt",   "Bullet",  "LinearMath/",       "GL/",      "epoxy/",
    "EGL/", "KHR/", "sqlite3", "recastnavigation/", "Recast",   "Detour",
    "glm/", "stb_", "stb/",    "ft2build",          "freetype", "FT_",
};

struct Library {
    std::string folder;  // "game/race"
    std::string target;  // "game_race"
    std::vector<std::string> deps;
    std::string cmakeFile;
    int depsLine = 0;
};

struct Problem {
    std::string where;  // file:line
    std::string what;
    bool operator<(const Problem& o) const {
        auto split = [](const std::string& w) {
            const size_t colon = w.rfind(':');
            if (colon == std::string::npos) return std::make_pair(w, 0);
            return std::make_pair(w.substr(0, colon), std::atoi(w.c_str() + colon + 1));
        };
        return split(where) < split(o.where);
    }
};

std::string Relative(const fs::path& root, const fs::path& p) {
    return fs::relative(p, root).generic_string();
}

bool IsThirdParty(const std::string& header) {
    for (const std::string& prefix : kThirdPartyPrefixes)
        if (header.rfind(prefix, 0) == 0) return true;
    return false;
}

// "game/race/Boat.hpp" -> "game/race"; "" for anything else.
std::string FolderOf(const std::string& path) {
    if (path.rfind("engine/", 0) != 0 && path.rfind("game/", 0) != 0) return "";
    size_t first = path.find('/');
    size_t second = path.find('/', first + 1);
    if (second == std::string::npos) return "";
    return path.substr(0, second);
}

std::string TargetOf(const std::string& folder) {
    std::string t = folder;
    std::replace(t.begin(), t.end(), '/', '_');
    return t;
}

// flume_library(name DEPS a b ...) of a folder's CMakeLists.txt.
bool ReadLibrary(const fs::path& root, const fs::path& cmake, Library& lib) {
    std::ifstream in(cmake);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    // Drop comments so a word in a comment is not read as a dependency.
    s = std::regex_replace(s, std::regex("#[^\n]*"), "");
    std::smatch m;
    if (!std::regex_search(s, m, std::regex(R"(flume_library\s*\(([^)]*)\))"))) return false;
    lib.cmakeFile = Relative(root, cmake);
    lib.depsLine = 1 + static_cast<int>(std::count(s.begin(), s.begin() + m.position(0), '\n'));
    std::istringstream words(m[1].str());
    std::string word;
    words >> lib.target;
    bool inDeps = false;
    while (words >> word) {
        if (word == "DEPS") {
            inDeps = true;
            continue;
        }
        if (inDeps) lib.deps.push_back(word);
    }
    return true;
}

// The libraries `target` stands on, itself included.
std::set<std::string> Reach(const std::map<std::string, Library>& libs, const std::string& target) {
    std::map<std::string, const Library*> byTarget;
    for (const auto& [folder, lib] : libs)
        byTarget[lib.target] = &lib;
    std::set<std::string> seen;
    std::vector<std::string> todo = {target};
    while (!todo.empty()) {
        std::string t = todo.back();
        todo.pop_back();
        if (!seen.insert(t).second) continue;
        if (auto it = byTarget.find(t); it != byTarget.end())
            for (const std::string& dep : it->second->deps)
                todo.push_back(dep);
    }
    return seen;
}

// The words after DEPS of a test folder's flume_test(...), the libraries its program links.
std::vector<std::string> ReadTestDeps(const fs::path& cmake) {
    std::ifstream in(cmake);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = std::regex_replace(text.str(), std::regex("#[^\n]*"), "");
    std::smatch m;
    std::vector<std::string> deps;
    if (!std::regex_search(s, m, std::regex(R"(flume_test\s*\(([^)]*)\))"))) return deps;
    std::istringstream words(m[1].str());
    std::string word;
    bool inDeps = false;
    while (words >> word) {
        if (word == "DEPS")
            inDeps = true;
        else if (inDeps)
            deps.push_back(word);
    }
    return deps;
}

// The C++ sources and headers below `dir`, in the order the walk finds them (none when it is missing).
std::vector<fs::path> SourcesUnder(const fs::path& dir) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext == ".hpp" || ext == ".cpp" || ext == ".h" || ext == ".inl") out.push_back(entry.path());
    }
    return out;
}

// Classes and structs defined at namespace scope (unindented) in each library's headers: name -> folders.
std::map<std::string, std::set<std::string>> DefinedClasses(const fs::path& root) {
    const std::regex definition(R"(^(?:class|struct)\s+(\w+)\b([^;]*)$|^(?:class|struct)\s+(\w+)\b[^;{]*\{)");
    std::map<std::string, std::set<std::string>> defined;
    for (const char* layer : {"engine", "game"}) {
        if (!fs::is_directory(root / layer)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".hpp") continue;
            const std::string folder = FolderOf(Relative(root, entry.path()));
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                if (!std::regex_search(line, m, definition)) continue;
                defined[m[1].matched ? m[1].str() : m[3].str()].insert(folder);
            }
        }
    }
    return defined;
}

// The package a benchmark's .cmake must link for it to include a third-party header directly.
std::string PackageOf(const std::string& header) {
    static const std::vector<std::pair<std::string, std::string>> kPackages = {
        {"bt", "BULLET"},
        {"Bullet", "BULLET"},
        {"LinearMath/", "BULLET"},
        {"SDL", "SDL2"},
        {"GL/", "OpenGL"},
        {"EGL/", "OpenGL"},
        {"KHR/", "OpenGL"},
        {"epoxy/", "EPOXY"},
        {"sqlite3", "SQLite"},
        {"Recast", "RECAST"},
        {"recastnavigation/", "RECAST"},
        {"Detour", "DETOUR"},
        {"glm/", "glm"},
        {"stb", "STB"},
        {"ft2build", "Freetype"},
        {"freetype", "Freetype"},
        {"FT_", "Freetype"},
    };
    for (const auto& [prefix, package] : kPackages)
        if (header.rfind(prefix, 0) == 0) return package;
    return "";
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--used")) {
        std::fprintf(stderr, "usage: includecheck ROOT [--used]\n");
        return 2;
    }
    // --used also prints, per library, the libraries its files include: what its DEPS should list.
    const bool printUsed = argc == 3;
    const fs::path root = fs::absolute(argv[1]);
    std::vector<Problem> problems;
    std::map<std::string, Library> libs;  // by folder

    for (const char* layer : {"engine", "game"}) {
        if (!fs::is_directory(root / layer)) continue;
        for (const auto& entry : fs::directory_iterator(root / layer)) {
            if (!entry.is_directory()) continue;
            const std::string folder = Relative(root, entry.path());
            Library lib;
            lib.folder = folder;
            const fs::path cmake = entry.path() / "CMakeLists.txt";
            if (!fs::exists(cmake) || !ReadLibrary(root, cmake, lib)) {
                problems.push_back({folder, "no flume_library in " + folder + "/CMakeLists.txt"});
                continue;
            }
            if (!kRanks.count(folder)) {
                problems.push_back(
                    {lib.cmakeFile + ":" + std::to_string(lib.depsLine),
                     folder + " has no row on the ladder (tools/includecheck/includecheck.cpp)"});
                continue;
            }
            if (lib.target != TargetOf(folder))
                problems.push_back(
                    {lib.cmakeFile + ":" + std::to_string(lib.depsLine),
                     "library of " + folder + " is named " + lib.target + ", expected " + TargetOf(folder)});
            libs[folder] = lib;
        }
    }
    std::map<std::string, std::string> folderOfTarget;
    for (const auto& [folder, lib] : libs)
        folderOfTarget[lib.target] = folder;

    // The declared dependencies: lower on the ladder, each once.
    for (const auto& [folder, lib] : libs) {
        const std::string at = lib.cmakeFile + ":" + std::to_string(lib.depsLine);
        std::set<std::string> seen;
        for (const std::string& dep : lib.deps) {
            if (!seen.insert(dep).second) problems.push_back({at, lib.target + " lists " + dep + " twice"});
            auto it = folderOfTarget.find(dep);
            if (it == folderOfTarget.end()) {
                if (dep.rfind("engine_", 0) == 0 || dep.rfind("game_", 0) == 0)
                    problems.push_back({at, lib.target + " depends on " + dep + ", which is not a library"});
                continue;
            }
            if (folder.rfind("engine/", 0) == 0 && it->second.rfind("game/", 0) == 0)
                problems.push_back({at, lib.target + " (engine) depends on the game library " + dep});
            else if (kRanks.at(it->second) >= kRanks.at(folder))
                problems.push_back(
                    {at, lib.target + " depends on " + dep + ", which is not below it on the ladder"});
        }
    }

    // Every include of every source file.
    const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    const std::regex rawInstance(R"(^\s*static\s+(inline\s+)?[\w:]+\s*\*\s*(\w*[Ii]nstance)\b(?!\s*\())");
    const std::regex forwardDeclaration(R"(^\s*(?:namespace\s+[\w:]+\s*\{\s*)?(?:class|struct)\s+(\w+)\s*;)");
    const std::map<std::string, std::set<std::string>> defined = DefinedClasses(root);
    std::map<std::string, std::set<std::string>> used;  // folder -> targets its files include
    size_t files = 0, includes = 0;
    for (const char* layer : {"engine", "game", "app"}) {
        for (const fs::path& path : SourcesUnder(root / layer)) {
            ++files;
            const std::string ext = path.extension().string();
            const std::string file = Relative(root, path);
            const bool inApp = file.rfind("app/", 0) == 0;
            const std::string own = inApp ? "app" : FolderOf(file);
            const bool ownIsEngine = file.rfind("engine/", 0) == 0;
            const bool publicEngineHeader =
                ownIsEngine && ext == ".hpp" && file.find("/detail/") == std::string::npos;
            const auto libIt = libs.find(own);
            std::ifstream in(path);
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                std::smatch m;
                if (std::regex_search(line, m, rawInstance)) {
                    problems.push_back(
                        {file + ":" + std::to_string(number),
                         "static " + m[2].str() + " is a raw pointer; make it an engine::Ref"});
                    continue;
                }
                if (!inApp && std::regex_search(line, m, forwardDeclaration)) {
                    // A class declared ahead is a tie like an include: it must be defined in this
                    // folder or one lower on the ladder.
                    const auto it = defined.find(m[1].str());
                    if (it == defined.end() || it->second.count(own) || !kRanks.count(own)) continue;
                    if (auto a = kDeclaredAbove.find(file);
                        a != kDeclaredAbove.end() && a->second.count(it->first))
                        continue;
                    bool below = false;
                    for (const std::string& folder : it->second)
                        below = below || (kRanks.count(folder) && kRanks.at(folder) < kRanks.at(own) &&
                                          !(ownIsEngine && folder.rfind("game/", 0) == 0));
                    if (!below) {
                        const std::string& folder = *it->second.begin();
                        problems.push_back(
                            {file + ":" + std::to_string(number),
                             own + " declares " + m[1].str() + " of " + folder + ", which is " +
                                 (kRanks.count(folder) && kRanks.at(folder) == kRanks.at(own)
                                      ? "on the same row as "
                                      : "above ") +
                                 own + " on the ladder: reach it through an interface or event from below"});
                    }
                    continue;
                }
                if (!std::regex_search(line, m, includeLine)) continue;
                ++includes;
                const std::string header = m[2].str();
                const std::string where = file + ":" + std::to_string(number);
                if (header.rfind("tests/", 0) == 0 || header.rfind("support/", 0) == 0) {
                    problems.push_back({where, "the program includes the tests' " + header});
                    continue;
                }
                if (IsThirdParty(header)) {
                    if (!ownIsEngine)
                        problems.push_back({where, "third-party header <" + header + "> outside engine/"});
                    else if (publicEngineHeader)
                        problems.push_back({where, "public engine header includes third-party <" + header +
                                                       ">; wrap it in a detail/ folder"});
                    continue;
                }
                const std::string target = FolderOf(header);
                if (target.empty()) {
                    if (m[1].str() == "\"" && header.find("..") != std::string::npos)
                        problems.push_back(
                            {where, "relative include \"" + header + "\" climbs out of its folder"});
                    continue;
                }
                if (target == own) continue;
                if (header.find("/detail/") != std::string::npos) {
                    problems.push_back({where, header + " is an internal of " + TargetOf(target)});
                    continue;
                }
                if (inApp) continue;  // the app stands above everything
                if (!kRanks.count(target) || !kRanks.count(own)) {
                    problems.push_back({where, header + ": " + target + " has no row on the ladder"});
                    continue;
                }
                if (ownIsEngine && target.rfind("game/", 0) == 0) {
                    problems.push_back({where, "the engine includes the game: " + header});
                    continue;
                }
                if (kRanks.at(target) >= kRanks.at(own)) {
                    problems.push_back(
                        {where, own + " includes " + header + ": " + target + " is " +
                                    (kRanks.at(target) == kRanks.at(own) ? "on the same row as " : "above ") +
                                    own + " on the ladder"});
                    continue;
                }
                const std::string dep = TargetOf(target);
                used[own].insert(dep);
                if (libIt != libs.end() && std::find(libIt->second.deps.begin(), libIt->second.deps.end(),
                                                     dep) == libIt->second.deps.end())
                    problems.push_back({where, own + " includes " + header + " but " +
                                                   libIt->second.cmakeFile + " does not list " + dep +
                                                   " in its DEPS"});
            }
        }
    }

    // tests/, tools/ and bench/: programs above the libraries, each with its own rules.
    for (const char* layer : {"tests", "tools", "bench"}) {
        for (const fs::path& path : SourcesUnder(root / layer)) {
            const std::string file = Relative(root, path);
            // The include check's own trees are wrong on purpose.
            if (file.rfind("tests/tools/", 0) == 0) continue;
            ++files;
            const std::string dir = fs::path(file).parent_path().generic_string();
            const std::string name = path.filename().string();
            // Whose rules: a test folder (tests/engine/core), the tests' support, a tool, a benchmark.
            std::string home;             // the folder whose own headers the file may include
            std::string testOf;           // for a test folder, the library folder it tests ("engine/core")
            std::set<std::string> reach;  // for a test folder, the libraries its program links
            std::string program;
            enum class Kind { Test, Support, Tool, Bench } kind;
            if (file.rfind("tests/", 0) == 0) {
                const std::string rest = file.substr(6);
                const std::string folder = FolderOf(rest);
                if (!folder.empty()) {
                    kind = Kind::Test;
                    testOf = folder;
                    home = "tests/" + folder;
                    program = "test_" + TargetOf(folder);
                    for (const std::string& dep : ReadTestDeps(root / home / "CMakeLists.txt"))
                        for (const std::string& t : Reach(libs, dep))
                            reach.insert(t);
                } else {
                    kind = Kind::Support;  // tests/support, tests/link: helpers of every test program
                    home = dir;
                }
            } else if (file.rfind("tools/", 0) == 0) {
                kind = Kind::Tool;
                home = "tools/" + file.substr(6, file.find('/', 6) - 6);
            } else {
                kind = Kind::Bench;
                home = "bench";
            }
            std::ifstream in(path);
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                std::smatch m;
                if (!std::regex_search(line, m, includeLine)) continue;
                ++includes;
                const std::string header = m[2].str();
                const std::string where = file + ":" + std::to_string(number);
                const bool quoted = m[1].str() == "\"";
                if (header.find("/detail/") != std::string::npos || header.rfind("detail/", 0) == 0) {
                    problems.push_back({where, header + " is an internal of a library"});
                    continue;
                }
                if (IsThirdParty(header)) {
                    if (kind == Kind::Bench) {
                        const std::string package = PackageOf(header);
                        const fs::path cmake = path.parent_path() / (path.stem().string() + ".cmake");
                        if (package.empty() || ReadAll(cmake).find(package) == std::string::npos)
                            problems.push_back({where, "third-party <" + header + "> in a benchmark whose " +
                                                           Relative(root, cmake) + " does not link it"});
                    } else if (kind == Kind::Test && testOf.rfind("engine/", 0) == 0) {
                        // The engine's tests check the wrappers against what they wrap.
                    } else if (kind == Kind::Test && name.rfind("Xvfb", 0) == 0) {
                        // A real-window test moves and sizes the window itself.
                    } else {
                        problems.push_back({where, "third-party header <" + header + "> in " + home +
                                                       ": it goes through the engine"});
                    }
                    continue;
                }
                const std::string folder = FolderOf(header);
                if (!folder.empty()) {
                    if (kind != Kind::Test) continue;  // support, tools and benchmarks see every library
                    if (testOf.rfind("engine/", 0) == 0 && folder.rfind("game/", 0) == 0) {
                        problems.push_back({where, "a test of the engine includes the game: " + header});
                        continue;
                    }
                    if (libs.count(folder) && !reach.count(TargetOf(folder)))
                        problems.push_back({where, program + " includes " + header + " but the DEPS of " +
                                                       home + "/CMakeLists.txt do not reach " +
                                                       TargetOf(folder)});
                    continue;
                }
                if (header.rfind("app/", 0) == 0) {
                    problems.push_back({where, home + " includes the program's own " + header});
                    continue;
                }
                if (!quoted) continue;  // the standard library, GoogleTest, the system
                // A header of the tests, a tool or a benchmark: its own folder's, or the shared ones.
                const bool viaRoot = header.rfind("tests/", 0) == 0 || header.rfind("tools/", 0) == 0 ||
                                     header.rfind("bench/", 0) == 0;
                const std::string resolved =
                    viaRoot ? fs::path(header).lexically_normal().generic_string()
                    : header.rfind("support/", 0) == 0
                        ? "tests/" + header
                        : (fs::path(dir) / header).lexically_normal().generic_string();
                std::vector<std::string> shared = {home};
                if (kind == Kind::Test || kind == Kind::Support) shared.push_back("tests/support");
                if (kind == Kind::Tool) shared.push_back("tools/common");
                bool ok = false;
                for (const std::string& f : shared)
                    ok = ok || resolved.rfind(f + "/", 0) == 0;
                if (!ok)
                    problems.push_back({where, home + " includes " + header + ", a header of " +
                                                   fs::path(resolved).parent_path().generic_string() +
                                                   ": share it through " +
                                                   (kind == Kind::Tool ? "tools/common" : "tests/support")});
            }
        }
    }

    // A declared library that no file includes is a dependency the code does not have.
    for (const auto& [folder, lib] : libs)
        for (const std::string& dep : lib.deps)
            if (folderOfTarget.count(dep) && !used[folder].count(dep))
                problems.push_back(
                    {lib.cmakeFile + ":" + std::to_string(lib.depsLine),
                     lib.target + " lists " + dep + " in its DEPS but includes none of its headers"});

    if (printUsed)
        for (const auto& [folder, targets] : used) {
            std::printf("%s:", folder.c_str());
            for (const std::string& t : targets)
                std::printf(" %s", t.c_str());
            std::printf("\n");
        }
    std::stable_sort(problems.begin(), problems.end());
    for (const Problem& p : problems)
        std::printf("%s: %s\n", p.where.c_str(), p.what.c_str());
    std::printf("includecheck: %zu files, %zu includes, %zu libraries, %zu problems\n", files, includes,
                libs.size(), problems.size());
    return problems.empty() ? 0 : 1;
}
