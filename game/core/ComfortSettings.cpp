/*
 * Keeps each switch as 1 or 0 in PlayerPrefs under its own key. Reads go through
 * SavedValues::Flag, so an absent or damaged entry gives the switch's default. A change is stored
 * before listeners are told, so a listener that calls Get sees the new value.
 */
#include "game/core/ComfortSettings.hpp"

#include "engine/core/Statics.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/SavedValues.hpp"

using engine::PlayerPrefs;

const char* ComfortSettings::KeyOf(Switch s) {
    switch (s) {
        case Switch::Ghost:
            return kGhostKey;
        case Switch::ReducedMotion:
            return kReducedMotionKey;
        case Switch::ColourBlindSafe:
            return kColourBlindKey;
    }
    return kGhostKey;
}

const char* ComfortSettings::LabelOf(Switch s) {
    switch (s) {
        case Switch::Ghost:
            return "GHOST";
        case Switch::ReducedMotion:
            return "REDUCED MOTION";
        case Switch::ColourBlindSafe:
            return "COLOUR-BLIND SAFE";
    }
    return "";
}

bool ComfortSettings::Get(Switch s) {
    return SavedValues::Flag(KeyOf(s), DefaultOf(s));
}

void ComfortSettings::Set(Switch s, bool on) {
    // Read before the write, or every call would look unchanged. An absent key counts as its
    // default, so a first Set(Ghost, true) stores 1 but raises nothing.
    const bool was = Get(s);
    PlayerPrefs::SetInt(KeyOf(s), on ? 1 : 0);
    PlayerPrefs::Save();
    if (was != on) onChanged().Invoke(s, on);
}

engine::Event<ComfortSettings::Switch, bool>& ComfortSettings::onChanged() {
    static engine::Event<Switch, bool> event;
    return event;
}

namespace {
[[maybe_unused]] const bool registeredStatics = engine::Statics::Add(
    "ComfortSettings", engine::Statics::Order::Game, [] { ComfortSettings::onChanged().Clear(); });
}  // namespace
