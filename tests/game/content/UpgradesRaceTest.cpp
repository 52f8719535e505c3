// The upgrades the player buys act in the race: a faster start and a longer landing boost.
#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/content/Autopilot.hpp"
#include "game/core/Upgrade.hpp"
#include "game/core/User.hpp"
#include "game/race/Boat.hpp"
#include "game/race/Player.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// Runs the same autopilot race twice, once with no upgrades and once with both at their top level,
// and compares what a per-frame callback measured. Seed and level are fixed, so the saved upgrade
// levels are the only input that differs. Each run starts from a reset engine and emptied prefs.
struct RaceSample {
    float zAfterTwoSeconds = 0;
    // The longest run of boosted frames after the first ramp landing.
    int longestBoostFrames = 0;
};

RaceSample Race(int startSpeedLevel, int boostTimeLevel) {
    testing_support::ResetEngine();
    Tweens::Reset();
    PlayerPrefs::Close();
    PlayerPrefs::DeleteAll();
    Upgrade::ResetForTests();
    const std::vector<Upgrade>& table = Upgrade::All();
    // The levels go into the prefs after the wipe and before the autopilot starts, or the race
    // would run without them.
    PlayerPrefs::SetInt(table[UpgradeEffects::kStartSpeed].SavedKey(), startSpeedLevel);
    PlayerPrefs::SetInt(table[UpgradeEffects::kBoostTime].SavedKey(), boostTimeLevel);
    RaceSample sample;
    // Starting at -1 makes the first running frame number 0, so frame 120 is exactly two seconds
    // later at 60 frames a second.
    int runFrames = -1, boosted = 0;
    bool landedOnce = false;
    AutopilotOptions o;
    o.seed = 3;
    o.level = "Stages/Stage 6";
    o.onFrame = [&](int) {
        HC::Core::User* session = HC::Core::User::instance.get();
        auto* me = dynamic_cast<Boat*>(HC::Core::Player::user.get());
        if (!session || !session->gameIsRunning || !me || me->isDead()) return;
        ++runFrames;
        if (runFrames == 120) sample.zAfterTwoSeconds = me->transform()->position().z;
        if (runFrames < 60 * 4) return;  // past the start boost
        // Set by the first frame off the ground after those four seconds; boosted frames before it
        // are not counted.
        if (!me->_isGrounded) landedOnce = true;
        if (landedOnce && me->isBoosted) {
            ++boosted;
            sample.longestBoostFrames = std::max(sample.longestBoostFrames, boosted);
        } else {
            // A break restarts the count, so runs of 50 and 198 frames give 198, not 248.
            boosted = 0;
        }
    };
    RunAutopilot(o);
    PlayerPrefs::DeleteAll();
    return sample;
}

}  // namespace

TEST(UpgradesRaceTest, StartSpeedAndBoostTimeActOnThePlayersBoat) {
    const RaceSample plain = Race(0, 0);
    const int top = static_cast<int>(Upgrade::All()[UpgradeEffects::kBoostTime].grades.size());
    const RaceSample upgraded = Race(Upgrade::All()[UpgradeEffects::kStartSpeed].TopLevel(), top);
    EXPECT_GT(upgraded.zAfterTwoSeconds, plain.zAfterTwoSeconds + 0.5f)
        << "plain " << plain.zAfterTwoSeconds << ", upgraded " << upgraded.zAfterTwoSeconds;
    ASSERT_GT(plain.longestBoostFrames, 0) << "no landing boost seen: pick a level with a ramp";
    // The landing boost lasts 3 s (plus its 0.3 s ease back); the top grade adds its seconds.
    const float added = Upgrade::All()[UpgradeEffects::kBoostTime].grades.back().value;
    // Frames become seconds at 60 to the second: 288 against 198 would be 1.5 s. The tolerance of
    // 0.1 s is six frames.
    EXPECT_NEAR((upgraded.longestBoostFrames - plain.longestBoostFrames) / 60.0f, added, 0.1f);
}
