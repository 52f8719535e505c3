#pragma once
// The player's comfort switches, kept in the preference store: the ghost of the best run, reduced
// motion (no camera roll, no field-of-view kick, no shake, fewer particles) and a colour-blind-safe
// look for the obstacles (patterns and shapes, not colour alone). Read straight from the store, so
// every reader sees a change at once; a change is saved at once and announced on onChanged, which
// screens bind to.
#include <string>

#include "engine/core/Event.hpp"

class ComfortSettings {
public:
    enum class Switch { Ghost, ReducedMotion, ColourBlindSafe };

    static constexpr const char* kGhostKey = "Ghost";
    static constexpr const char* kReducedMotionKey = "ReducedMotion";
    static constexpr const char* kColourBlindKey = "ColourBlindSafe";

    static bool ghost() { return Get(Switch::Ghost); }
    static bool reducedMotion() { return Get(Switch::ReducedMotion); }
    static bool colourBlindSafe() { return Get(Switch::ColourBlindSafe); }

    static bool Get(Switch s);
    // Stores and saves the value; raises onChanged when it changed.
    static void Set(Switch s, bool on);
    static void Toggle(Switch s) { Set(s, !Get(s)); }
    static const char* KeyOf(Switch s);
    // The switch as the settings screen names it ("GHOST", "REDUCED MOTION", "COLOUR-BLIND SAFE").
    static const char* LabelOf(Switch s);
    static bool DefaultOf(Switch s) { return s == Switch::Ghost; }

    static engine::Event<Switch, bool>& onChanged();
    // Particles a reduced-motion player sees, as a share of the usual count.
    static constexpr float kReducedParticleShare = 0.35f;
};
