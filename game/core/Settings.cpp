/*
 * Turns a tuning file into Settings objects and keeps the loaded ones in one process-wide list.
 * FromData reads the data field by field against the values of Playable, Load puts the result at
 * the end of the list, and GetSettings hands out the session's own asset or else the front of the
 * list, loading on demand. Assets are held by shared_ptr, so a raw pointer from GetSettings lasts
 * no longer than the owners of that object. After UnloadAll empties the list, the next lookup that
 * needs it fills it again.
 */
#include "game/core/Settings.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/Resources.hpp"
#include "game/core/User.hpp"

namespace HC::Core {

using engine::DataReader;

namespace {

// The function-local static is built on the first call, so the list can be used even while other
// globals are still being initialised.
std::vector<std::shared_ptr<Settings>>& LoadedAssets() {
    static std::vector<std::shared_ptr<Settings>> assets;
    return assets;
}

// [min, max] as two whole numbers.
engine::Vector2Int ReadIntRange(const DataReader& data, const char* name, engine::Vector2Int def) {
    if (!data.Exists()) return def;
    if (!data.Has(name)) {
        data.Report(name, "is missing, using (" + std::to_string(def.x) + ", " + std::to_string(def.y) + ")");
        return def;
    }
    std::vector<DataReader> items = data.Items(name);
    // Any count but two drops the whole pair: [10] gives def, not a mix of 10 and def.y.
    if (items.size() != 2) {
        data.Report(name, "should be [min, max] (two whole numbers), using (" + std::to_string(def.x) + ", " +
                              std::to_string(def.y) + ")");
        return def;
    }
    // Each end carries its own fallback, so an unusable first item does not discard a good second
    // one.
    return {items[0].AsInt(def.x), items[1].AsInt(def.y)};
}

// A list of layer numbers (0..31) becomes the mask with those bits set.
int ReadLayerMask(const DataReader& data, const char* name, int def) {
    if (!data.Exists()) return def;
    if (!data.Has(name)) {
        data.Report(name, "is missing, using no layers");
        return def;
    }
    int mask = 0;
    for (const DataReader& item : data.Items(name)) {
        // The fallback -1 lies outside the range, so an item that is no number takes the same skip
        // as 32 would.
        int layer = item.AsInt(-1);
        if (layer < 0 || layer > 31) {
            item.Report("", "should be a layer number from 0 to 31, skipped");
            continue;
        }
        // [11, 18, 21] gives 2048 + 262144 + 2097152 = 2361344. OR makes a layer listed twice
        // harmless.
        mask |= 1 << layer;
    }
    return mask;
}

// A curve is taken as a whole: once the key is present, def plays no part and the data goes to
// AnimationCurve::FromData alone.
engine::AnimationCurve ReadCurve(const DataReader& data, const char* name,
                                 const engine::AnimationCurve& def) {
    if (!data.Has(name)) {
        data.Child(name);  // reported as missing
        return def;
    }
    return engine::AnimationCurve::FromData(data.Child(name));
}

}  // namespace

// isDebug, gameURL and botSkinPresets are not set here, so they keep their member initialisers:
// false, empty and empty.
Settings Settings::Playable() {
    Settings s;
    s.maxMoveSpeed = 12;
    s.acceleration = 4;
    s.speedUpFov = 105;
    s.landDampingDuration = 0.45f;
    s.landDampingCurve = engine::AnimationCurve({{0, 0, 0, 8}, {0.2f, 1}, {1, 0}});
    s.forwardForce = {8, 14};
    s.explosionForce = {6, 10};
    s.explosionUPForce = 1;
    s.explosionRadius = 3;
    s.boatForwardForce = 1.5f;
    s.boatExplosionForce = {8, 14};
    s.rotateLimit = {-35, 35};
    s.rotateSpeed = 120;
    s.rotateSpeedToSurface = 0.09f;
    s.rotateSpeedToSurfaceAir = 0.2f;
    s.avoidMask = (1 << 11) | (1 << 18) | (1 << 21);
    s.botsAnimController = "RiderBotAlternative";
    s.gravityForce = 0.25f;
    s.gravityCurve = engine::AnimationCurve({{0, 0.4f}, {1, 1.5f}});
    s.maxGravityTime = 1.5f;
    s.distanceActivate = 200;
    s.speedZRotate = 3;
    s.limitZRotate = 2.5f;
    return s;
}

std::shared_ptr<Settings> Settings::FromData(const DataReader& source, engine::DataErrors* errors) {
    DataReader data = errors ? source.WithErrors(*errors) : source;
    auto s = std::make_shared<Settings>();
    // The new object starts with the plain member values, which differ from these, so each read
    // must name its fallback from d: a missing maxMoveSpeed becomes 12, not 1. A field added to
    // the class needs a value in Playable and a read here, or it stays at its initialiser.
    const Settings d = Playable();  // what a missing field falls back to
    s->isDebug = data.GetBool("isDebug", d.isDebug);
    s->gameURL = data.GetString("gameURL", d.gameURL);
    s->maxMoveSpeed = data.GetFloat("maxMoveSpeed", d.maxMoveSpeed);
    s->acceleration = data.GetFloat("acceleration", d.acceleration);
    s->speedUpFov = data.GetFloat("speedUpFov", d.speedUpFov);
    s->landDampingDuration = data.GetFloat("landDampingDuration", d.landDampingDuration);
    s->landDampingCurve = ReadCurve(data, "landDampingCurve", d.landDampingCurve);
    s->forwardForce = data.GetVector2("forwardForce", d.forwardForce);
    s->explosionForce = data.GetVector2("explosionForce", d.explosionForce);
    s->explosionUPForce = data.GetFloat("explosionUPForce", d.explosionUPForce);
    s->explosionRadius = data.GetFloat("explosionRadius", d.explosionRadius);
    s->boatForwardForce = data.GetFloat("boatForwardForce", d.boatForwardForce);
    s->boatExplosionForce = data.GetVector2("boatExplosionForce", d.boatExplosionForce);
    s->rotateLimit = ReadIntRange(data, "rotateLimit", d.rotateLimit);
    s->rotateSpeed = data.GetFloat("rotateSpeed", d.rotateSpeed);
    s->rotateSpeedToSurface = data.GetFloat("rotateSpeedToSurface", d.rotateSpeedToSurface);
    s->rotateSpeedToSurfaceAir = data.GetFloat("rotateSpeedToSurfaceAir", d.rotateSpeedToSurfaceAir);
    s->avoidMask = ReadLayerMask(data, "avoidMask", d.avoidMask);
    s->botsAnimController = data.GetString("botsAnimController", d.botsAnimController);
    // Presets have no built-in fallback list. A skipped entry leaves no gap, so an index into
    // botSkinPresets can differ from the position in the file.
    for (const DataReader& item : data.Items("botSkinPresets")) {
        if (!item.IsObject()) {
            item.Report("", "should be an object with name, bodySkin, helmetSkin and boatSkin, skipped");
            continue;
        }
        BotSkinPresets preset;
        preset.name = item.GetString("name", "");
        preset.bodySkin = item.GetString("bodySkin", "");
        preset.helmetSkin = item.GetString("helmetSkin", "");
        preset.boatSkin = item.GetString("boatSkin", "");
        s->botSkinPresets.push_back(std::move(preset));
    }
    s->gravityForce = data.GetFloat("gravityForce", d.gravityForce);
    s->gravityCurve = ReadCurve(data, "gravityCurve", d.gravityCurve);
    s->maxGravityTime = data.GetFloat("maxGravityTime", d.maxGravityTime);
    s->distanceActivate = data.GetFloat("distanceActivate", d.distanceActivate);
    s->speedZRotate = data.GetFloat("speedZRotate", d.speedZRotate);
    s->limitZRotate = data.GetFloat("limitZRotate", d.limitZRotate);
    return s;
}

std::shared_ptr<Settings> Settings::Load(const std::string& relativePath) {
    std::optional<DataReader> data = engine::Resources::LoadAsset(relativePath);
    if (!data) return nullptr;
    std::shared_ptr<Settings> asset = FromData(*data);
    AddLoaded(asset);
    return asset;
}

// Dropping null here keeps the list free of null entries, which GetSettings relies on when it
// dereferences the front.
void Settings::AddLoaded(std::shared_ptr<Settings> asset) {
    if (asset) LoadedAssets().push_back(std::move(asset));
}

const std::vector<std::shared_ptr<Settings>>& Settings::Loaded() {
    return LoadedAssets();
}

void Settings::UnloadAll() {
    LoadedAssets().clear();
}

const Settings* Settings::GetSettings() {
    // A session without settings of its own falls through to the loaded list.
    if (User* user = User::instance; user && user->settings) return user->settings.get();
    // Load adds its asset to the list itself, so on success there is nothing more to store.
    if (LoadedAssets().empty() && !Load()) {
        engine::Log::Warning("Settings: no usable settings asset, running on the defaults");
        // Storing the defaults makes front() valid below, and also means later calls find a
        // non-empty list and do not try the file again until UnloadAll.
        AddLoaded(std::make_shared<Settings>(Playable()));
    }
    return LoadedAssets().front().get();
}

}  // namespace HC::Core

namespace {
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("Settings", engine::Statics::Order::Game, [] { HC::Core::Settings::UnloadAll(); });
}  // namespace
