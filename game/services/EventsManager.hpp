/*
 * A purely static interface with one sender for each kind of event, so callers need no instance
 * and there is no set-up order among its own methods. Each sender fixes the event's keys and
 * forwards to the private Send, which normalises, logs and reports.
 */
#pragma once
// Builds and sends every analytics event of the game. Parameters keep their order; string values are
// lower-cased with spaces turned into underscores before they leave.
#include <string>

#include "engine/platform/AnalyticsSdk.hpp"

class EventsManager {
public:
    // The numbers are explicit and skip 3. Only the ad events take their name from this enum
    // through NameOf; the level, skin and rating senders pass their own literals, so renaming one
    // of those events means changing both places. A new entry needs a case in NameOf, or its
    // number is sent as the name.
    enum class SendEventType {
        video_ads_available = 0,
        video_ads_started = 1,
        video_ads_watch = 2,
        rate_us = 4,
        level_start = 5,
        level_finish = 6,
        skin_unlock = 7,
    };
    enum class SendEventADType { interstitial = 0, rewarded = 1, banner = 2 };
    using Parametrs = engine::AnalyticsParams;

    static void SendEvent_LevelStart(int level, const std::string& levelName, int levelCount,
                                     const std::string& levelDiff, int level_loop, bool level_random,
                                     const std::string& level_type, const std::string& gameMode);
    static void SendEvent_LevelFinish(int level, const std::string& levelName, int levelCount,
                                      const std::string& levelDiff, int level_loop, bool level_random,
                                      const std::string& level_type, const std::string& result, int progress,
                                      int time, int continueCount, const std::string& gameMode);
    static void SendEvent_ads(SendEventType event_type, SendEventADType ad_type,
                              const std::string& ad_placement, const std::string& result);
    static void SendEvent_unlockSkin(const std::string& skinType, const std::string& skinName,
                                     const std::string& skinRarity, const std::string& unlockType);
    static void SendEvent_gift(const std::string& giftType, const std::string& reward, int level);
    static void SendEvent_unlockUpgrade(const std::string& upgradeName, int upgradeLevel,
                                        const std::string& unlockType);
    static void SendEvent_rateUs(const std::string& showReason, int rateResult);

    // Returns a normalised copy; applying it a second time changes nothing.
    static Parametrs RemoveSpaceAndUppers(const Parametrs& parametrs);
    static void DebugEventParametrs(const std::string& eventName, const Parametrs& parametrs);
    static std::string NameOf(SendEventType type);
    static std::string NameOf(SendEventADType type);

private:
    // debugLabel appears only in the log, never in the reported event. With flush set, the SDK is
    // told to flush right after this event.
    static void Send(const std::string& eventName, const Parametrs& parametrs, const std::string& debugLabel,
                     bool flush);
};
