#pragma once
// Settings of the outside services, read from assets/services.json: the ad SDK key and ad units, how the
// local ad stand-in behaves, the privacy-policy page and the analytics file. The key can also come from
// the FLUME_AD_SDK_KEY environment variable, so a build can keep it out of the shipped file.
#include <string>

#include "engine/platform/AdMediation.hpp"

struct ServicesSettings {
    std::string sdkKey;
    bool enableAds = true;
    bool mediationDebug = false;
    std::string androidRewardedAdUnitId;
    std::string iosRewardedAdUnitId;
    engine::AdBehaviour adBehaviour;
    std::string privacyPolicyUrl;
    std::string analyticsFile = "analytics.jsonl";

    // Loaded once; problems are reported with the file and field, and defaults used.
    static const ServicesSettings& Get();
    static ServicesSettings Load();
    // The --ads option: applied over the file's behaviour; false with a message when malformed.
    static bool OverrideAdBehaviour(const std::string& spec, std::string* error);
};
