#pragma once
// Our stand-in for an ad mediation SDK: start-up with a key and a consent state, rewarded videos by
// unit id (load, is-ready, show) and their notices, all delivered on the main thread at the start of a
// frame. The "video" is a timed full-screen state on the unscaled clock; a presenter (the game's
// overlay) draws it and calls Close/Click. How it behaves is configurable for tests and QA.
#include <string>

#include "engine/core/Event.hpp"

namespace engine {

enum class ConsentDialogState { Unknown, Applies, DoesNotApply };

struct AdSdkConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::DoesNotApply;
};

struct AdBehaviour {
    float fillRate = 1.0f;          // chance that a load finds a video
    int failNextLoads = 0;          // the next N loads fail whatever the fill rate
    int failNextDisplays = 0;       // the next N showings fail to display
    bool rewardBeforeClose = true;  // order of the reward and close notices of a watched video
    float videoLength = 5.0f;       // seconds of unscaled time
    float loadDelay = 0.5f;         // seconds until a load answers
    bool autoClose = true;          // the video leaves the screen by itself when it ends
    ConsentDialogState consent = ConsentDialogState::DoesNotApply;
};

class AdMediation {
public:
    // An 86-character URL-safe Base64 key. Never logged. False (and not started) when malformed.
    static bool SetSdkKey(const std::string& key);
    static bool IsValidSdkKey(const std::string& key);
    static void Initialize();
    static bool isInitialized();
    static Event<const AdSdkConfiguration&> onInitialized;

    static bool HasUserConsent();
    static void SetHasUserConsent(bool consent);
    static void ShowMediationDebugger();
    static bool debuggerShown();

    static void LoadRewardedAd(const std::string& unitId);
    static bool IsRewardedAdReady(const std::string& unitId);
    static void ShowRewardedAd(const std::string& unitId);

    static Event<const std::string&> onRewardedAdLoaded;
    static Event<const std::string&, int> onRewardedAdLoadFailed;     // unit, error code
    static Event<const std::string&, int> onRewardedAdDisplayFailed;  // unit, error code
    static Event<const std::string&> onRewardedAdClicked;
    static Event<const std::string&> onRewardedAdHidden;
    static Event<const std::string&, const std::string&, int>
        onRewardedAdReceivedReward;  // unit, label, amount

    // The video on screen, for the presenter.
    static bool isShowing();
    static float videoRemaining();  // seconds left; 0 once it may pay out
    static void Close();            // closing before the end forfeits the reward
    static void Click();

    static AdBehaviour& behaviour();
    static void SetBehaviour(const AdBehaviour& b);
    // "fill=0.5,loadfail=2,displayfail=1,reward=after|before,length=3,delay=0.5,autoclose=0|1,consent=applies|no|unknown"
    static bool ParseBehaviour(const std::string& spec, AdBehaviour& out, std::string* error);

    // Advances loads and the video; hooked into the input phase of the frame by Initialize.
    static void Tick(float unscaledDelta);
    static void Reset();
};

}  // namespace engine
