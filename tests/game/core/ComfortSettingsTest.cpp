// The comfort switches in the store: defaults, saving, change notices, and stored values that are
// not a flag.
#include "game/core/ComfortSettings.hpp"

#include <gtest/gtest.h>

#include "engine/platform/PlayerPrefs.hpp"

using engine::PlayerPrefs;

// The store is emptied first so the three opening reads show defaults and not values left by
// another test.
TEST(ComfortSettingsStore, SwitchesAreSavedAndAnnouncedAndBadValuesReadAsDefaults) {
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(ComfortSettings::ghost()) << "on unless turned off";
    EXPECT_FALSE(ComfortSettings::reducedMotion());
    EXPECT_FALSE(ComfortSettings::colourBlindSafe());
    int changes = 0;
    auto token = ComfortSettings::onChanged().Add([&](ComfortSettings::Switch, bool) { ++changes; });
    ComfortSettings::Set(ComfortSettings::Switch::ColourBlindSafe, true);
    // Storing the value already held raises no notice, so this call and the Toggle below bring the
    // total to 2, not 3.
    ComfortSettings::Set(ComfortSettings::Switch::ColourBlindSafe, true);
    ComfortSettings::Toggle(ComfortSettings::Switch::Ghost);
    EXPECT_EQ(changes, 2) << "only real changes are announced";
    EXPECT_EQ(PlayerPrefs::GetInt(ComfortSettings::kColourBlindKey), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(ComfortSettings::kGhostKey), 0);
    // Neither 7 nor -3 is a flag. Ghost was just saved as 0, so its true below can come only from
    // the default.
    PlayerPrefs::SetInt(ComfortSettings::kReducedMotionKey, 7);
    PlayerPrefs::SetInt(ComfortSettings::kGhostKey, -3);
    EXPECT_FALSE(ComfortSettings::reducedMotion());
    EXPECT_TRUE(ComfortSettings::ghost());
    token.Remove();
    PlayerPrefs::DeleteAll();
}
