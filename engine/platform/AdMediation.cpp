/*
 * Simulates a rewarded-ad SDK as a small state machine driven by Tick. Calls such as Initialize,
 * LoadRewardedAd and ShowRewardedAd record a request in one shared state, and Tick later works
 * through it and raises the notices. SetSdkKey has to accept a key before Initialize will run, and
 * loads are ignored until the Tick that completes start-up. Each unit must load again after a
 * showing uses it up, while a single Showing holds the one video on screen.
 */
#include "engine/platform/AdMediation.hpp"

#include <map>
#include <sstream>

#include "engine/core/FrameHooks.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"

namespace engine {
namespace {

// A unit goes None, Loading, Ready, and back to None when its load fails or its video is used, so
// None also means a new load may be asked for.
enum class UnitState { None, Loading, Ready };

struct Unit {
    UnitState state = UnitState::None;
    float timer = 0;
};

// A refused showing keeps active false and sets displayFailPending, with unit naming the ad for
// the later notice. The rewarded flag limits a showing to one payout.
struct Showing {
    bool active = false;
    std::string unit;
    float elapsed = 0;
    bool rewarded = false;
    bool displayFailPending = false;
};

struct SdkState {
    bool keySet = false;
    bool initialized = false;
    bool initPending = false;
    bool consent = false;
    bool debugger = false;
    int hook = 0;
    AdBehaviour behaviour;
    std::map<std::string, Unit> units;
    Showing showing;
    Rng rng{1};
    bool rngSeeded = false;
};

// Built on first use, so static initialisers in other files can reach it whatever their order.
SdkState& S() {
    static SdkState s;
    return s;
}

void EnsureHook() {
    auto& s = S();
    // A hook of 0 means none is registered; without this check a second Initialize would make Tick
    // run twice per frame and double the ad clock.
    if (s.hook) return;
    s.hook =
        FrameHooks::Add(FrameHooks::Phase::PollInput, [] { AdMediation::Tick(Time::unscaledDeltaTime()); });
}

// Both Tick, when the video ends, and Close, when it leaves the screen, can get here for the same
// showing; the flag turns the second call into a no-op.
void Reward(Showing& sh) {
    if (sh.rewarded) return;
    sh.rewarded = true;
    AdMediation::onRewardedAdReceivedReward.Invoke(sh.unit, "reward", 1);
}

// Clears active before the notice, so listeners already see isShowing() return false.
void Hide(Showing& sh) {
    sh.active = false;
    AdMediation::onRewardedAdHidden.Invoke(sh.unit);
}

bool IsUrlSafeBase64(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

Event<const AdSdkConfiguration&> AdMediation::onInitialized;
Event<const std::string&> AdMediation::onRewardedAdLoaded;
Event<const std::string&, int> AdMediation::onRewardedAdLoadFailed;
Event<const std::string&, int> AdMediation::onRewardedAdDisplayFailed;
Event<const std::string&> AdMediation::onRewardedAdClicked;
Event<const std::string&> AdMediation::onRewardedAdHidden;
Event<const std::string&, const std::string&, int> AdMediation::onRewardedAdReceivedReward;

bool AdMediation::IsValidSdkKey(const std::string& key) {
    if (key.size() != 86) return false;
    for (char c : key)
        if (!IsUrlSafeBase64(c)) return false;
    return true;
}

// Each call replaces the earlier verdict: a malformed key after a good one makes the next
// Initialize refuse to start.
bool AdMediation::SetSdkKey(const std::string& key) {
    // The key is a secret of the build: say whether it is usable, never what it is.
    S().keySet = IsValidSdkKey(key);
    if (!S().keySet) Log::Error("Ads: the SDK key setting is not an 86-character URL-safe Base64 string");
    return S().keySet;
}

void AdMediation::Initialize() {
    auto& s = S();
    if (!s.keySet) {
        Log::Error("Ads: cannot start without a valid SDK key");
        return;
    }
    if (!s.rngSeeded) {
        s.rng = Random::MakeGenerator();
        s.rngSeeded = true;
    }
    EnsureHook();
    s.initPending = true;  // answered at the next frame, as a real SDK answers later
}

bool AdMediation::isInitialized() {
    return S().initialized;
}
bool AdMediation::HasUserConsent() {
    return S().consent;
}
// Stored for HasUserConsent only; the consent state sent with onInitialized comes from the
// behaviour's consent setting instead.
void AdMediation::SetHasUserConsent(bool consent) {
    S().consent = consent;
}

void AdMediation::ShowMediationDebugger() {
    S().debugger = true;
    Log::Info("Ads: mediation test screen opened");
}
bool AdMediation::debuggerShown() {
    return S().debugger;
}

void AdMediation::LoadRewardedAd(const std::string& unitId) {
    auto& s = S();
    if (!s.initialized || unitId.empty()) return;
    Unit& u = s.units[unitId];
    if (u.state != UnitState::None) return;  // already loading or loaded
    u.state = UnitState::Loading;
    // The delay is fixed when the load is requested; changing loadDelay afterwards affects later
    // loads only.
    u.timer = s.behaviour.loadDelay;
}

bool AdMediation::IsRewardedAdReady(const std::string& unitId) {
    auto it = S().units.find(unitId);
    return it != S().units.end() && it->second.state == UnitState::Ready;
}

void AdMediation::ShowRewardedAd(const std::string& unitId) {
    auto& s = S();
    if (s.showing.active) return;
    auto it = s.units.find(unitId);
    s.showing = Showing{};
    s.showing.unit = unitId;
    if (it == s.units.end() || it->second.state != UnitState::Ready) {
        s.showing.displayFailPending = true;
        return;
    }
    // Done before the forced-failure check, so a showing that fails to display also costs the
    // loaded video and the unit needs a new load.
    it->second.state = UnitState::None;  // a shown video is used up
    if (s.behaviour.failNextDisplays > 0) {
        s.behaviour.failNextDisplays--;
        s.showing.displayFailPending = true;
        return;
    }
    s.showing.active = true;
}

bool AdMediation::isShowing() {
    return S().showing.active;
}

float AdMediation::videoRemaining() {
    auto& s = S();
    if (!s.showing.active) return 0;
    // The last frame usually overshoots the end: with a length of 5 and 5.01 elapsed the
    // difference is -0.01, reported as 0.
    return std::max(0.0f, s.behaviour.videoLength - s.showing.elapsed);
}

// A video closed early, say at 3 of 5 seconds, is hidden with no reward. A finished one raises
// both notices in the order rewardBeforeClose selects.
void AdMediation::Close() {
    auto& s = S();
    Showing& sh = s.showing;
    if (!sh.active) return;
    bool finished = sh.elapsed >= s.behaviour.videoLength;
    if (finished && !s.behaviour.rewardBeforeClose) {
        Hide(sh);
        Reward(sh);
    } else {
        if (finished) Reward(sh);
        Hide(sh);
    }
}

void AdMediation::Click() {
    if (S().showing.active) onRewardedAdClicked.Invoke(S().showing.unit);
}

void AdMediation::Tick(float dt) {
    auto& s = S();
    if (s.initPending) {
        s.initPending = false;
        // Set before the notice so that an onInitialized listener can call LoadRewardedAd at once;
        // such a load is already counted down by the loop below in this same Tick.
        s.initialized = true;
        AdSdkConfiguration config;
        config.consentDialogState = s.behaviour.consent;
        onInitialized.Invoke(config);
    }
    for (auto& [id, u] : s.units) {
        if (u.state != UnitState::Loading) continue;
        u.timer -= dt;
        if (u.timer > 0) continue;
        // A forced failure skips the random draw. With failNextLoads at 2, the next two loads to
        // finish fail and the third is decided by fillRate.
        bool ok = s.behaviour.failNextLoads <= 0 && s.rng.value() < s.behaviour.fillRate;
        if (s.behaviour.failNextLoads > 0) s.behaviour.failNextLoads--;
        // The state changes before the notice, so a listener can show a ready unit or retry a
        // failed one straight away.
        u.state = ok ? UnitState::Ready : UnitState::None;
        std::string unit = id;  // handlers may load again, which touches the map
        if (ok)
            onRewardedAdLoaded.Invoke(unit);
        else
            onRewardedAdLoadFailed.Invoke(unit, 204);
    }
    Showing& sh = s.showing;
    if (sh.displayFailPending) {
        sh.displayFailPending = false;
        onRewardedAdDisplayFailed.Invoke(sh.unit, -1);
        return;
    }
    if (!sh.active) return;
    bool wasFinished = sh.elapsed >= s.behaviour.videoLength;
    sh.elapsed += dt;
    bool finished = sh.elapsed >= s.behaviour.videoLength;
    // True only in the frame that crosses the end, for example from 4.99 to 5.01 with a length of
    // 5, so a finished video left open is not handled again each frame.
    if (finished && !wasFinished) {
        if (s.behaviour.rewardBeforeClose) Reward(sh);
        if (s.behaviour.autoClose) Close();
    }
}

AdBehaviour& AdMediation::behaviour() {
    return S().behaviour;
}
void AdMediation::SetBehaviour(const AdBehaviour& b) {
    S().behaviour = b;
}

// Works on a copy of out, so options not named keep their current values and any error leaves out
// untouched. Empty items are skipped, and a repeated option takes its last value.
bool AdMediation::ParseBehaviour(const std::string& spec, AdBehaviour& out, std::string* error) {
    AdBehaviour b = out;
    std::stringstream ss(spec);
    std::string item;
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    while (std::getline(ss, item, ',')) {
        if (item.empty()) continue;
        auto eq = item.find('=');
        if (eq == std::string::npos) return fail("ads option '" + item + "' should be name=value");
        std::string k = item.substr(0, eq), v = item.substr(eq + 1);
        try {
            size_t used = 0;
            auto num = [&](float lo, float hi) {
                float f = std::stof(v, &used);
                // Rejects trailing text, as in "0.5x" where only 3 of 4 characters are used. The
                // negated range test also catches NaN, which fails every comparison.
                if (used != v.size() || !(f >= lo && f <= hi)) throw std::invalid_argument(v);
                return f;
            };
            if (k == "fill")
                b.fillRate = num(0, 1);
            else if (k == "loadfail")
                b.failNextLoads = static_cast<int>(num(0, 1e6f));
            else if (k == "displayfail")
                b.failNextDisplays = static_cast<int>(num(0, 1e6f));
            else if (k == "length")
                b.videoLength = num(0, 3600);
            else if (k == "delay")
                b.loadDelay = num(0, 3600);
            else if (k == "autoclose")
                b.autoClose = num(0, 1) != 0;
            else if (k == "reward") {
                if (v != "before" && v != "after")
                    return fail("ads option reward should be before or after, not '" + v + "'");
                b.rewardBeforeClose = v == "before";
            } else if (k == "consent") {
                if (v == "applies")
                    b.consent = ConsentDialogState::Applies;
                else if (v == "no")
                    b.consent = ConsentDialogState::DoesNotApply;
                else if (v == "unknown")
                    b.consent = ConsentDialogState::Unknown;
                else
                    return fail("ads option consent should be applies, no or unknown, not '" + v + "'");
            } else {
                return fail("unknown ads option '" + k + "'");
            }
        } catch (const std::exception&) {
            // Reached for text that is not a number, for values too large for a float and for the
            // range error thrown above.
            return fail("ads option " + k + " has a bad value '" + v + "'");
        }
    }
    out = b;
    return true;
}

// Listeners are dropped too, so they must subscribe again before the next Initialize. Clearing
// rngSeeded makes that Initialize draw a fresh generator.
void AdMediation::Reset() {
    auto& s = S();
    if (s.hook) FrameHooks::Remove(s.hook);
    s.hook = 0;
    s.keySet = s.initialized = s.initPending = s.consent = s.debugger = s.rngSeeded = false;
    s.behaviour = AdBehaviour();
    s.units.clear();
    s.showing.active = s.showing.rewarded = s.showing.displayFailPending = false;
    s.showing.unit.clear();
    s.showing.elapsed = 0;
    onInitialized.Clear();
    onRewardedAdLoaded.Clear();
    onRewardedAdLoadFailed.Clear();
    onRewardedAdDisplayFailed.Clear();
    onRewardedAdClicked.Clear();
    onRewardedAdHidden.Clear();
    onRewardedAdReceivedReward.Clear();
}

namespace {
// Not started, no units, no listeners: the boot scene sets the behaviour again as it starts the SDK.
[[maybe_unused]] const bool registered =
    Statics::Add("AdMediation", Statics::Order::Engine, [] { AdMediation::Reset(); });
}  // namespace

}  // namespace engine
