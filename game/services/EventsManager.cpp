/*
 * Builds the parameter lists of the game's analytics events and hands them to the engine. The
 * SendEvent_ methods choose the event name, the keys and a log label, and all of them end in Send,
 * which normalises the text values, logs the result, reports it and flushes on request. The two
 * level events ask for a flush, the others do not. Nothing is kept between calls.
 */
#include "game/services/EventsManager.hpp"

#include <cctype>

#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"

using engine::AnalyticsValue;

namespace {

// What the start and the finish of a level both say of it, in this order.
EventsManager::Parametrs LevelParametrs(int level, const std::string& levelName, int levelCount,
                                        const std::string& levelDiff, int level_loop, bool level_random,
                                        const std::string& level_type, const std::string& gameMode) {
    // Each argument's type picks the value's kind: level_loop stays a number and level_random a
    // bool, which the log shows as True or False.
    return {{"level_number", level},    {"level_name", levelName},  {"level_count", levelCount},
            {"level_diff", levelDiff},  {"level_loop", level_loop}, {"level_random", level_random},
            {"level_type", level_type}, {"game_mode", gameMode}};
}

}  // namespace

// The strings go out as event names through SendEvent_ads, so changing one changes what analytics
// receives. A new enumerator needs its own case here.
std::string EventsManager::NameOf(SendEventType type) {
    switch (type) {
        case SendEventType::video_ads_available:
            return "video_ads_available";
        case SendEventType::video_ads_started:
            return "video_ads_started";
        case SendEventType::video_ads_watch:
            return "video_ads_watch";
        case SendEventType::rate_us:
            return "rate_us";
        case SendEventType::level_start:
            return "level_start";
        case SendEventType::level_finish:
            return "level_finish";
        case SendEventType::skin_unlock:
            return "skin_unlock";
    }
    // Reached only by a value without a case: one cast from 99 gives "99" instead of an empty
    // name.
    return std::to_string(static_cast<int>(type));
}

std::string EventsManager::NameOf(SendEventADType type) {
    switch (type) {
        case SendEventADType::interstitial:
            return "interstitial";
        case SendEventADType::rewarded:
            return "rewarded";
        case SendEventADType::banner:
            return "banner";
    }
    // Same fallback as for event types: an ad type without a case is sent as its number.
    return std::to_string(static_cast<int>(type));
}

// Works on a copy and leaves keys, numbers and bools as they are. "Gold Boat 2" becomes
// "gold_boat_2"; only the space character turns into an underscore, so a tab stays a tab.
EventsManager::Parametrs EventsManager::RemoveSpaceAndUppers(const Parametrs& parametrs) {
    Parametrs out;
    out.reserve(parametrs.size());
    for (const auto& [key, value] : parametrs) {
        if (const auto* s = std::get_if<std::string>(&value)) {
            std::string v = *s;
            // The cast to unsigned char matters: tolower is undefined for negative values, which
            // bytes of non-ASCII text can be where char is signed.
            for (char& c : v) {
                if (c == ' ')
                    c = '_';
                else
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            out.emplace_back(key, v);
        } else {
            out.emplace_back(key, value);
        }
    }
    return out;
}

void EventsManager::DebugEventParametrs(const std::string& eventName, const Parametrs& parametrs) {
    std::string line = "Event Sended: " + eventName + " = {";
    // One entry reads like " [level: 3] , ", the separator following the last one too. Values are
    // tried as int, then bool, and whatever remains is read as a string, so a further kind of
    // value needs its own branch before that or std::get throws.
    for (const auto& [key, value] : parametrs) {
        std::string text;
        if (const auto* i = std::get_if<int32_t>(&value))
            text = std::to_string(*i);
        else if (const auto* b = std::get_if<bool>(&value))
            text = *b ? "True" : "False";
        else
            text = std::get<std::string>(value);
        // Plain text: the line is read on a terminal and in the log file, where colour tags are noise.
        line += " [" + key + ": " + text + "] , ";
    }
    line += "}";
    engine::Log::Info(line);
}

void EventsManager::Send(const std::string& eventName, const Parametrs& parametrs,
                         const std::string& debugLabel, bool flush) {
    // Normalised once, ahead of both uses, so the log shows exactly the values that are reported.
    Parametrs normalised = RemoveSpaceAndUppers(parametrs);
    // The label appears only in the log; analytics gets eventName.
    DebugEventParametrs(debugLabel, normalised);
    engine::Analytics::ReportEvent(eventName, normalised);
    if (flush) engine::Analytics::Flush();
}

void EventsManager::SendEvent_LevelStart(int level, const std::string& levelName, int levelCount,
                                         const std::string& levelDiff, int level_loop, bool level_random,
                                         const std::string& level_type, const std::string& gameMode) {
    Send("level_start",
         LevelParametrs(level, levelName, levelCount, levelDiff, level_loop, level_random, level_type,
                        gameMode),
         "Level Start", true);
}

// progress, time and continueCount are neighbouring ints, so the compiler will not notice if a
// caller swaps them. The order here is progress then time, the reverse of the list below.
void EventsManager::SendEvent_LevelFinish(int level, const std::string& levelName, int levelCount,
                                          const std::string& levelDiff, int level_loop, bool level_random,
                                          const std::string& level_type, const std::string& result,
                                          int progress, int time, int continueCount,
                                          const std::string& gameMode) {
    Parametrs parametrs = LevelParametrs(level, levelName, levelCount, levelDiff, level_loop, level_random,
                                         level_type, gameMode);
    // Appended after the shared eight, giving twelve parameters whose first eight match those of
    // level_start.
    parametrs.insert(
        parametrs.end(),
        {{"result", result}, {"time", time}, {"progress", progress}, {"continue", continueCount}});
    Send("level_finish", parametrs, "Level Finish", true);
}

void EventsManager::SendEvent_ads(SendEventType event_type, SendEventADType ad_type,
                                  const std::string& ad_placement, const std::string& result) {
    // Read at the moment of sending, so it describes the network now and not when the ad was
    // loaded. Any state but NotReachable counts as connected.
    const bool connection =
        engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
    std::string name = NameOf(event_type);
    // The enum's name serves as both event name and log label. Placement and result are normalised
    // in Send, so "Main Menu" arrives as "main_menu".
    Send(name,
         {{"ad_type", NameOf(ad_type)},
          {"placement", ad_placement},
          {"result", result},
          {"connection", connection}},
         name, false);
}

void EventsManager::SendEvent_unlockSkin(const std::string& skinType, const std::string& skinName,
                                         const std::string& skinRarity, const std::string& unlockType) {
    // The same text stands in NameOf for SendEventType::skin_unlock; the two must be changed
    // together.
    Send("skin_unlock",
         {{"skin_type", skinType},
          {"skin_name", skinName},
          {"skin_rarity", skinRarity},
          {"unlock_type", unlockType}},
         "unlock skin event", false);
}

void EventsManager::SendEvent_gift(const std::string& giftType, const std::string& reward, int level) {
    // Logs the caller's own text; the line that Send logs next has it normalised, for example "Big
    // Box" here and "big_box" there.
    engine::Log::Info("Events sended:giftOpened & " + giftType + " & " + reward);
    Send("gift_opened", {{"gift_type", giftType}, {"reward", reward}, {"level", level}}, "gift event", false);
}

void EventsManager::SendEvent_unlockUpgrade(const std::string& upgradeName, int upgradeLevel,
                                            const std::string& unlockType) {
    // upgrade_level travels as a number, so only the name and the unlock type are normalised.
    Send("upgrade_unlock",
         {{"upgrade_name", upgradeName}, {"upgrade_level", upgradeLevel}, {"unlock_type", unlockType}},
         "Unlock upgrade event", false);
}

void EventsManager::SendEvent_rateUs(const std::string& showReason, int rateResult) {
    // As with skin_unlock, NameOf holds this name too and has to stay equal to it.
    Send("rate_us", {{"show_reason", showReason}, {"rate_result", rateResult}}, "Rate us event", false);
}
