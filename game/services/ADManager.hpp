#pragma once
// The game's one advertising service: keeps a rewarded video loaded, plays it on request with the game
// frozen, answers the requester through its callback, and reports every step as an analytics event.
// Lives for the whole process (created before the game scene, kept across scene loads).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/platform/AdMediation.hpp"

class Loading;

class ADManager : public engine::Behaviour {
public:
    using RewardCallback = std::function<void(bool)>;

    static inline engine::Ref<ADManager> instance;

    ADManager() = default;
    ADManager(const ADManager&) = delete;  // one per process; never copied by Instantiate

    bool mediationDebug = false;
    bool enableAds = true;
    std::string iosRewardedAdUnitId;
    std::string androidRewardedAdUnitId;
    std::string rewardedAdUnitId;
    int32_t rewardedRetryAttempt = 0;
    std::string RunnedADPlacment;
    bool isEventFired = false;
    bool isRewardRecived = false;
    RewardCallback rewardedCallback;
    bool isADPlaying = false;
    float ADtimeStamp = 0;
    // The mediation SDK key, from the services settings; never logged.
    std::string sdkKey;

    // The entry for every reward: with no manager the reward is granted at once.
    static void ShowRewardedAd(RewardCallback callback, const std::string& adPlacement);
    // The game shows no interstitials: the hide callback runs at once, nothing is sent.
    static void ShowInterstitialAd(const std::string& adPlacement, std::function<void()> onHideCallback);

    void SetTimestamp(float seconds);
    bool isTimeNotReady() const;

    void Awake() override;
    void OnDestroy() override;

    virtual void RunInterstitialAd(const std::string& adPlacement, std::function<void()> onHideCallback);
    virtual void OnRewardedLoaded();
    virtual void OnRewardedLoadedFailed();
    virtual void OnRewardedFailedToDisplay();
    virtual void OnRewardedClicked();
    virtual void OnRewardedClosed();
    virtual void OnRewardRecived();
    virtual void RunRewardedAd(RewardCallback callback, const std::string& adPlacement);
    virtual void LoadRewardedAd();

    void EnableConditionsForVideo();
    void DisableConditionsForVideo();

    // The seconds after which the n-th consecutive failed load is retried.
    static float RetryDelay(int attempt);

private:
    void SetADUnitIds();
    void OnSdkInitialized(const engine::AdSdkConfiguration& config);
    void InitializeRewardedAds();
    void ActivateAttribution();
    engine::Routine RetryLoad(float seconds);

    engine::Ref<Loading> loading_;
    std::vector<engine::ScopedConnection> sdkConnections_;
};

// The attribution SDK's start-up object: a child of the manager, inactive until the mediation SDK and the
// consent step are done.
class AttributionStartup : public engine::Behaviour {
public:
    static inline int startCount = 0;
    void Awake() override;
};
