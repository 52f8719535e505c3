/*
 * Turns the "effects" object of a data file into a name-to-resource map and shares the result
 * across the process. Load parses a file and appends it to one static list, and GetDatabase picks
 * from the current user or from that list. The list owns its assets, so a raw pointer taken from
 * it must not be kept across UnloadAll unless something else shares the asset.
 */
#include "game/core/Database.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/Resources.hpp"
#include "game/core/User.hpp"

namespace HC::Core {

using engine::DataReader;

namespace {

std::vector<std::shared_ptr<Database>>& LoadedAssets() {
    static std::vector<std::shared_ptr<Database>> assets;
    return assets;
}

}  // namespace

std::shared_ptr<Database> Database::FromData(const DataReader& source, engine::DataErrors* errors) {
    // With an error list given, problems are collected there through a reader bound to it;
    // otherwise the source's own reporting applies.
    DataReader data = errors ? source.WithErrors(*errors) : source;
    auto db = std::make_shared<Database>();
    DataReader effects = data.Child("effects");
    for (const std::string& name : effects.Keys()) {
        // A sentinel default tells a malformed entry (reported by the reader) from an empty name.
        static const std::string malformed = "\x01";
        std::string resource = effects.GetString(name, malformed);
        if (resource == malformed) continue;
        if (resource.empty()) {
            effects.Report(name, "should name the resource that builds the effect, skipped");
            continue;
        }
        db->effects[name] = std::move(resource);
    }
    return db;
}

std::shared_ptr<Database> Database::Load(const std::string& relativePath) {
    std::optional<DataReader> data = engine::Resources::LoadAsset(relativePath);
    // Nothing joins the list on failure, so GetDatabase can still tell that no asset is loaded.
    if (!data) return nullptr;
    std::shared_ptr<Database> asset = FromData(*data);
    AddLoaded(asset);
    return asset;
}

void Database::AddLoaded(std::shared_ptr<Database> asset) {
    if (asset) LoadedAssets().push_back(std::move(asset));
}

const std::vector<std::shared_ptr<Database>>& Database::Loaded() {
    return LoadedAssets();
}

void Database::UnloadAll() {
    LoadedAssets().clear();
}

const Database* Database::GetDatabase() {
    if (User* user = User::instance; user && user->database) return user->database.get();
    if (LoadedAssets().empty() && !Load()) {
        engine::Log::Warning("Database: no usable database asset, running without effects");
        // The empty asset fills the list, so later calls neither try the file again nor repeat the
        // warning.
        AddLoaded(std::make_shared<Database>());
    }
    // The oldest asset wins; a later Load adds to the list without changing this answer.
    return LoadedAssets().front().get();
}

}  // namespace HC::Core

namespace {
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("Database", engine::Statics::Order::Game, [] { HC::Core::Database::UnloadAll(); });
}  // namespace
