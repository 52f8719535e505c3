#pragma once
// The tuning asset of the race: speeds, forces, camera values and curves, shipped in
// assets/settings.json. Read-only at run time; fetch it with GetSettings() on every use.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector2Int.hpp"
#include "engine/platform/DataReader.hpp"

namespace HC::Core {

class Settings {
public:
    // One look a bot can draw. Materials are named; the content code owns the materials by name.
    struct BotSkinPresets {
        std::string name;
        std::string bodySkin;
        std::string helmetSkin;
        std::string boatSkin;
    };

    bool isDebug = false;
    std::string gameURL;
    float maxMoveSpeed = 1.0f;
    float acceleration = 0.1f;
    float speedUpFov = 0.0f;
    float landDampingDuration = 0.0f;
    engine::AnimationCurve landDampingCurve;
    engine::Vector2 forwardForce;
    engine::Vector2 explosionForce;
    float explosionUPForce = 0.0f;
    float explosionRadius = 0.0f;
    float boatForwardForce = 0.0f;
    engine::Vector2 boatExplosionForce;
    engine::Vector2Int rotateLimit;
    float rotateSpeed = 0.0f;
    float rotateSpeedToSurface = 0.09f;
    float rotateSpeedToSurfaceAir = 0.09f;
    int avoidMask = 0;  // bit n set: layer n is an obstacle layer
    std::string botsAnimController;
    std::vector<BotSkinPresets> botSkinPresets;
    float gravityForce = 0.0f;
    engine::AnimationCurve gravityCurve;
    float maxGravityTime = 0.0f;
    float distanceActivate = 200.0f;
    float speedZRotate = 1.0f;
    float limitZRotate = 1.5f;

    // Values that give a race a person can play to its end (the shipped tuning): what a missing
    // settings file, or a missing field of one, falls back to. A plain Settings{} is all zeros and
    // ones, for tests that set what they use.
    static Settings Playable();

    // The session's asset while a session with one exists, otherwise the first loaded asset; with
    // none loaded yet, assets/settings.json is loaded now (or, if it is unusable, an asset of defaults).
    // Never null.
    static const Settings* GetSettings();

    // Reads an asset. Every missing or malformed field is reported with the file and field, and keeps
    // its default. Reports are appended to errors when given.
    static std::shared_ptr<Settings> FromData(const engine::DataReader& data,
                                              engine::DataErrors* errors = nullptr);
    // Loads a data file under the assets folder and adds it to the loaded assets; nullptr (logged)
    // when the file cannot be read at all.
    static std::shared_ptr<Settings> Load(const std::string& relativePath = "settings.json");

    // The loaded assets, in load order; GetSettings falls back to the first.
    static void AddLoaded(std::shared_ptr<Settings> asset);
    static const std::vector<std::shared_ptr<Settings>>& Loaded();
    static void UnloadAll();
};

}  // namespace HC::Core
