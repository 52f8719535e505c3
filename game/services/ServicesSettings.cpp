/*
 * Reads the services file into one cached settings object that the rest of the game shares. The
 * first call to Get or OverrideAdBehaviour fills the cache, and later calls reuse it, so edits to
 * the file or the environment have no effect until the next start. Load itself bypasses the cache
 * and reads everything anew.
 */
#include "game/services/ServicesSettings.hpp"

#include <cstdlib>
#include <optional>

#include "engine/core/Log.hpp"
#include "engine/platform/Resources.hpp"

namespace {
std::optional<ServicesSettings>& Cached() {
    static std::optional<ServicesSettings> s;
    return s;
}
}  // namespace

ServicesSettings ServicesSettings::Load() {
    ServicesSettings s;
    if (auto data = engine::Resources::LoadAsset("services.json")) {
        auto ads = data->Child("ads");
        s.sdkKey = ads.GetString("sdkKey", "");
        s.enableAds = ads.GetBool("enableAds", true);
        s.mediationDebug = ads.GetBool("mediationDebug", false, engine::DataReader::Optional);
        s.androidRewardedAdUnitId = ads.GetString("androidRewardedAdUnitId", "");
        s.iosRewardedAdUnitId = ads.GetString("iosRewardedAdUnitId", "", engine::DataReader::Optional);
        std::string behaviour = ads.GetString("behaviour", "", engine::DataReader::Optional);
        std::string error;
        if (!engine::AdMediation::ParseBehaviour(behaviour, s.adBehaviour, &error))
            ads.Report("behaviour", error + ", using the defaults");
        s.privacyPolicyUrl = data->GetString("privacyPolicyUrl", "");
        s.analyticsFile = data->GetString("analyticsFile", "analytics.jsonl", engine::DataReader::Optional);
    } else {
        engine::Log::Warning("services.json could not be read: ads stay off until it is fixed");
        s.enableAds = false;
    }
    // Applied last, so it wins over the file and also works when the file could not be read. An
    // empty variable counts as unset.
    if (const char* key = std::getenv("FLUME_AD_SDK_KEY"); key && *key) s.sdkKey = key;
    return s;
}

const ServicesSettings& ServicesSettings::Get() {
    if (!Cached()) Cached() = Load();
    return *Cached();
}

// Loads the file first, so that the option lands on top of the file's behaviour and is not
// overwritten by a later first Get. References already obtained from Get see the change.
bool ServicesSettings::OverrideAdBehaviour(const std::string& spec, std::string* error) {
    if (!Cached()) Cached() = Load();
    return engine::AdMediation::ParseBehaviour(spec, Cached()->adBehaviour, error);
}
