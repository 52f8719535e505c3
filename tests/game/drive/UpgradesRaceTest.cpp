// The upgrades the player buys act in the race: a faster start and a longer landing boost.
#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/Upgrade.hpp"
#include "game/core/User.hpp"
#include "game/drive/Autopilot.hpp"
#include "game/race/Boat.hpp"
#include "game/race/Player.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

struct RaceSample {
    float zAfterTwoSeconds = 0;
    // How long the boost after a ramp landing lasted, in frames, and how long the boat meant it to.
    int boostFrames = 0;
    float landingBoostSeconds = 0;
};

// Races Stage 1 with the two upgrades at these levels. Five seconds in (past the start boost) the boat
// is told it has just landed from a ramp, as the ramp's landing does.
RaceSample Race(int startSpeedLevel, int boostTimeLevel) {
    testing_support::FreshRace();
    Upgrade::ResetForTests();
    const std::vector<Upgrade>& table = Upgrade::All();
    PlayerPrefs::SetInt(table[UpgradeEffects::kStartSpeed].SavedKey(), startSpeedLevel);
    PlayerPrefs::SetInt(table[UpgradeEffects::kBoostTime].SavedKey(), boostTimeLevel);
    RaceSample sample;
    int runFrames = -1;
    bool counting = false;
    AutopilotOptions o;
    o.seed = 3;
    o.level = "Stages/Stage 1";
    o.onFrame = [&](int) {
        HC::Core::User* session = HC::Core::User::instance.get();
        auto* me = dynamic_cast<Boat*>(HC::Core::Player::user.get());
        if (!session || !session->gameIsRunning || !me || me->isDead()) return;
        ++runFrames;
        if (runFrames == 120) sample.zAfterTwoSeconds = me->transform()->position().z;
        if (runFrames == 0) sample.landingBoostSeconds = me->LandingBoostSeconds();
        if (runFrames == 300) {
            me->trampolineReached = true;
            me->onLand().Invoke();
            counting = true;
        }
        if (counting) {
            if (me->isBoosted)
                ++sample.boostFrames;
            else
                counting = false;
        }
    };
    RunAutopilot(o);
    PlayerPrefs::DeleteAll();
    return sample;
}

}  // namespace

// The engine fixture clears what the last race left running (its routines, its scene) at the end.
class UpgradesRaceTest : public testing_support::EngineTest {};

TEST_F(UpgradesRaceTest, StartSpeedAndBoostTimeActOnThePlayersBoat) {
    const RaceSample plain = Race(0, 0);
    const int top = static_cast<int>(Upgrade::All()[UpgradeEffects::kBoostTime].grades.size());
    const RaceSample upgraded = Race(Upgrade::All()[UpgradeEffects::kStartSpeed].TopLevel(), top);
    EXPECT_GT(upgraded.zAfterTwoSeconds, plain.zAfterTwoSeconds + 0.5f)
        << "plain " << plain.zAfterTwoSeconds << ", upgraded " << upgraded.zAfterTwoSeconds;
    // The landing boost lasts 3 s (and eases back over 0.3 s); the top grade adds its seconds.
    const float added = Upgrade::All()[UpgradeEffects::kBoostTime].grades.back().value;
    EXPECT_FLOAT_EQ(plain.landingBoostSeconds, Boat::kLandingBoostSeconds);
    EXPECT_FLOAT_EQ(upgraded.landingBoostSeconds, Boat::kLandingBoostSeconds + added);
    // Seen in the race: the plain boost runs its 3.3 s unless a ramp cuts it short.
    EXPECT_GT(plain.boostFrames, 60 * 3 - 1);
}
