/*
 * Runs the cycle of a rewarded video: load, show with the game frozen, answer the requester, load
 * the next. Awake publishes the instance and starts the mediation SDK, whose ready notice attaches
 * the ad handlers and asks for the first ad. A request then goes through RunRewardedAd, which
 * stores the callback, and the SDK's later notices finish the job. isRewardRecived and
 * isEventFired link those notices: the first stops the close from answering false after a reward,
 * the second keeps a show to one video_ads_watch event.
 */
#include "game/services/ADManager.hpp"

#include <cmath>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/TimeManager.hpp"
#include "game/services/EventsManager.hpp"
#include "game/services/Loading.hpp"

using engine::AdMediation;
using SendEventType = EventsManager::SendEventType;
using SendEventADType = EventsManager::SendEventADType;

void ADManager::ShowRewardedAd(RewardCallback callback, const std::string& adPlacement) {
    if (ADManager* m = instance.get()) {
        // The call is virtual, so a derived manager's override takes the request.
        m->RunRewardedAd(std::move(callback), adPlacement);
        return;
    }
    if (callback) callback(true);
}

void ADManager::ShowInterstitialAd(const std::string& adPlacement, std::function<void()> onHideCallback) {
    if (ADManager* m = instance.get()) {
        m->RunInterstitialAd(adPlacement, std::move(onHideCallback));
        return;
    }
    if (onHideCallback) onHideCallback();
}

void ADManager::RunInterstitialAd(const std::string&, std::function<void()> onHideCallback) {
    if (onHideCallback) onHideCallback();
}

void ADManager::SetTimestamp(float seconds) {
    // The field holds a deadline, not the time of an event. Unscaled time is used because it keeps
    // running while an ad holds the time scale at 0.
    ADtimeStamp = engine::Time::unscaledTime() + seconds;
}
bool ADManager::isTimeNotReady() const {
    // Ready again at the exact deadline; with the initial 0 there is no wait.
    return engine::Time::unscaledTime() < ADtimeStamp;
}

float ADManager::RetryDelay(int attempt) {
    // Doubles with each failure in a row: 2 s after the first, 4 s after the second, 8 s after the
    // third, 1024 s after the tenth.
    return std::pow(2.0f, static_cast<float>(attempt));
}

void ADManager::SetADUnitIds() {
    // Must run before the SDK's ready notice, which tests this id for being empty; the readiness,
    // load and show calls all use it.
    rewardedAdUnitId = androidRewardedAdUnitId;
}

void ADManager::Awake() {
    instance = this;
    SetADUnitIds();
    engine::SceneManager::DontDestroyOnLoad(gameObject());
    loading_ = engine::FindObjectOfType<Loading>(true);
    // Subscribed before Initialize, so a notice raised during that call still finds its handler.
    sdkConnections_.emplace_back(AdMediation::onInitialized.Add(
        this, [this](const engine::AdSdkConfiguration& c) { OnSdkInitialized(c); }));
    if (AdMediation::SetSdkKey(sdkKey)) AdMediation::Initialize();
}

void ADManager::OnDestroy() {
    // The handlers capture this, so no connection may outlive the manager.
    sdkConnections_.clear();
}

void ADManager::OnSdkInitialized(const engine::AdSdkConfiguration& config) {
    if (mediationDebug) AdMediation::ShowMediationDebugger();
    if (config.consentDialogState == engine::ConsentDialogState::Applies && loading_ &&
        !AdMediation::HasUserConsent())
        loading_->ShowGDPR();
    // With ads off nothing is subscribed or loaded; RunRewardedAd then grants rewards without a
    // video.
    if (enableAds && !rewardedAdUnitId.empty()) InitializeRewardedAds();
    ActivateAttribution();
}

void ADManager::ActivateAttribution() {
    // Switching the child on is what lets AttributionStartup::Awake run.
    if (auto* a = GetComponentInChildren<AttributionStartup>(true)) a->gameObject()->SetActive(true);
}

void ADManager::InitializeRewardedAds() {
    // The notices' arguments (unit, error code, reward label and amount) are not needed.
    sdkConnections_.emplace_back(
        AdMediation::onRewardedAdLoaded.Add(this, [this](const std::string&) { OnRewardedLoaded(); }));
    sdkConnections_.emplace_back(AdMediation::onRewardedAdLoadFailed.Add(
        this, [this](const std::string&, int) { OnRewardedLoadedFailed(); }));
    sdkConnections_.emplace_back(AdMediation::onRewardedAdDisplayFailed.Add(
        this, [this](const std::string&, int) { OnRewardedFailedToDisplay(); }));
    sdkConnections_.emplace_back(
        AdMediation::onRewardedAdClicked.Add(this, [this](const std::string&) { OnRewardedClicked(); }));
    sdkConnections_.emplace_back(
        AdMediation::onRewardedAdHidden.Add(this, [this](const std::string&) { OnRewardedClosed(); }));
    sdkConnections_.emplace_back(AdMediation::onRewardedAdReceivedReward.Add(
        this, [this](const std::string&, const std::string&, int) { OnRewardRecived(); }));
    // Comes last, so the handlers are in place before the first load can report its result.
    LoadRewardedAd();
}

void ADManager::LoadRewardedAd() {
    AdMediation::LoadRewardedAd(rewardedAdUnitId);
}

void ADManager::OnRewardedLoaded() {
    // Ends the run of failures: the next failed load waits 2 s again.
    rewardedRetryAttempt = 0;
}

void ADManager::OnRewardedLoadedFailed() {
    // Counted before the delay is worked out, so the first wait is 2 s and not 1 s.
    rewardedRetryAttempt += 1;
    StartCoroutine(RetryLoad(RetryDelay(rewardedRetryAttempt)));
}

// A routine rather than a tween: a level restart kills every tween, and the retry must survive it.
engine::Routine ADManager::RetryLoad(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    LoadRewardedAd();
}

void ADManager::RunRewardedAd(RewardCallback callback, const std::string& adPlacement) {
    // With ads off the reward is granted at once: nothing is frozen and no event is sent.
    if (instance && !instance->enableAds) {
        if (callback) callback(true);
        return;
    }
    RunnedADPlacment = adPlacement;
    // Both flags belong to one show; left over from the last one, they would suppress this show's
    // watch event or its false answer on closing.
    isEventFired = false;
    isRewardRecived = false;
    if (AdMediation::IsRewardedAdReady(rewardedAdUnitId)) {
        AdMediation::ShowRewardedAd(rewardedAdUnitId);
        rewardedCallback = std::move(callback);
        EnableConditionsForVideo();
        EventsManager::SendEvent_ads(SendEventType::video_ads_available, SendEventADType::rewarded,
                                     RunnedADPlacment, "success");
        EventsManager::SendEvent_ads(SendEventType::video_ads_started, SendEventADType::rewarded,
                                     RunnedADPlacment, "start");
    } else {
        // No ad is ready: the requester hears false at once and the game is not frozen. No load is
        // asked for here; that is left to start-up, the end of a show and the retries.
        if (callback) callback(false);
        EventsManager::SendEvent_ads(SendEventType::video_ads_available, SendEventADType::rewarded,
                                     adPlacement, "not_available");
    }
}

void ADManager::OnRewardRecived() {
    // Set first, because OnRewardedClosed reads it to tell a finished video from an abandoned one.
    isRewardRecived = true;
    // The requester is answered while the game is still frozen; time, music and tweens resume only
    // in OnRewardedClosed.
    if (rewardedCallback) rewardedCallback(true);
    // Moves the deadline that isTimeNotReady tests: a reward at 100 s keeps it true until 130 s.
    ADtimeStamp = engine::Time::unscaledTime() + 30.0f;
    // After a click the show has already been reported, so "watched" is not sent as well.
    if (!isEventFired) {
        isEventFired = true;
        EventsManager::SendEvent_ads(SendEventType::video_ads_watch, SendEventADType::rewarded,
                                     RunnedADPlacment, "watched");
    }
}

void ADManager::OnRewardedClosed() {
    // The game runs again before the requester is told false, so the callback acts on an unfrozen
    // game.
    DisableConditionsForVideo();
    LoadRewardedAd();
    // The callback already got true in OnRewardRecived.
    if (isRewardRecived) return;
    if (!isEventFired) {
        EventsManager::SendEvent_ads(SendEventType::video_ads_watch, SendEventADType::rewarded,
                                     RunnedADPlacment, "canceled");
        isEventFired = true;
    }
    if (rewardedCallback) rewardedCallback(false);
}

void ADManager::OnRewardedClicked() {
    if (isEventFired) return;
    // Uses up the show's one watch event: a later reward or close still does its work but reports
    // nothing.
    isEventFired = true;
    EventsManager::SendEvent_ads(SendEventType::video_ads_watch, SendEventADType::rewarded, RunnedADPlacment,
                                 "clicked");
}

void ADManager::OnRewardedFailedToDisplay() {
    // Lifts the freeze that RunRewardedAd applied when it asked for the show; without this the
    // game would stay at time scale 0.
    DisableConditionsForVideo();
    LoadRewardedAd();
    if (rewardedCallback) rewardedCallback(false);
}

void ADManager::EnableConditionsForVideo() {
    isADPlaying = true;
    HC::Core::TimeManager::SetTimescale(0);
    if (auto* audio = HC::Core::AudioHandler::instance.get(); audio && audio->musicSource)
        audio->musicSource->Pause();
    for (auto& t : engine::Tweens::PlayingTweens())
        t.SetTimeScale(0);
}

void ADManager::DisableConditionsForVideo() {
    isADPlaying = false;
    HC::Core::TimeManager::SetTimescale(1);
    // Music starts again only if the setting is on and it is not already playing, so closing an ad
    // never turns on music the person switched off.
    if (auto* audio = HC::Core::AudioHandler::instance.get();
        audio && audio->musicSource && !audio->musicSource->isPlaying() && HC::Core::AudioHandler::musicOn())
        audio->musicSource->Play();
    for (auto& t : engine::Tweens::PlayingTweens())
        t.SetTimeScale(1);
}

void AttributionStartup::Awake() {
    ++startCount;
    engine::Log::Info("Attribution SDK started");
}

namespace {
[[maybe_unused]] const bool registeredStatics = engine::Statics::Add(
    "AttributionStartup", engine::Statics::Order::Game, [] { AttributionStartup::startCount = 0; });
}  // namespace
