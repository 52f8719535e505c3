#pragma once
// The assets folder and the data assets under <root>/resources/, loaded by name ("Stages/Stage 1"
// reads <root>/resources/Stages/Stage 1.json). Parsed files are cached until SetRoot or ClearCache.
// Names come from data and the command line, so they may not leave the assets folder.
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/DataReader.hpp"

namespace engine {

class GameObject;

class Resources {
public:
    // Builds an object from its stored data; name is the resource name it was loaded by.
    using Builder = std::function<GameObject*(const DataReader& data, const std::string& name)>;

    // FLUME_ASSETS if set, else <exe dir>/../share/flume/assets, else the nearest ./assets found
    // walking up from the current directory.
    static std::string Root();
    // An empty path goes back to the lookup above (made again at the next use).
    static void SetRoot(const std::string& path);

    // <root>/resources/<name>.json; nullopt (logged) when the name is refused or the file is unusable.
    static std::optional<DataReader> Load(const std::string& name);
    // A data file directly under the root, e.g. "settings.json".
    static std::optional<DataReader> LoadAsset(const std::string& relativePath);
    // The full path of any file under the root (sounds, textures), or nullopt for a refused name.
    static std::optional<std::string> AssetPath(const std::string& relativePath);
    // True for a non-empty relative path with no ".." component and no NUL character.
    static bool IsSafeName(const std::string& name);
    static void ClearCache();

    // An empty builder removes the kind.
    static void RegisterBuilder(const std::string& kind, Builder builder);
    // Loads name, reads its "kind" field and returns what that kind's builder makes; nullptr
    // (logged with the file) when the file is missing or malformed or the kind is unknown.
    static GameObject* Instantiate(const std::string& name);
};

}  // namespace engine
