#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BoatRaceFixture.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "game/builders/BoatBuilder.hpp"
#include "game/core/Settings.hpp"
#include "game/race/BoatLook.hpp"
#include "game/race/NamePlate.hpp"
#include "game/race/SkinLibrary.hpp"

using engine::Vector3;

namespace race_test {
namespace {

std::shared_ptr<engine::Material> HullMaterial(const Boat* boat) {
    auto* hull = boat->look->curBoat->GetComponentInChildren<engine::Renderer>(true);
    return hull ? hull->sharedMaterials().front() : nullptr;
}

bool IsBotLook(const std::shared_ptr<engine::Material>& m) {
    const auto& presets = HC::Core::Settings::GetSettings()->botSkinPresets;
    return std::any_of(presets.begin(), presets.end(),
                       [&](const auto& preset) { return m && SkinLibrary::Find(preset.boatSkin) == m; });
}

struct DressCase {
    const char* name;
    bool bot;
    bool ownDresser;  // false: the builder's default
};

class BoatLookDress : public BoatRaceTest, public testing::WithParamInterface<DressCase> {};

// Every boat is dressed in one way: once, when it is set up, by the dresser it was built with. A bot
// built without one wears one of the settings' bot looks; one with its own wears that instead.
TEST_P(BoatLookDress, EveryBoatIsDressedOnceWhenSetUpByItsDresser) {
    const DressCase c = GetParam();
    BuildLevel(Straight(200));
    auto own = engine::Material::Create("Flume/Unlit");
    int dressed = 0;
    BoatBuilder::Options o;
    o.name = c.name;
    o.isBot = c.bot;
    // Built in the player's colours, which are none of the bots' looks.
    o.look = "Player";
    o.position = Vector3(1.5f, 0.6f, 10);
    if (c.ownDresser) {
        o.dress = [&](BoatLook& look) {
            ++dressed;
            EXPECT_TRUE(look.boat() && look.boat()->look.get() == &look);
            look.curBoat->GetComponentInChildren<engine::Renderer>(true)->set_sharedMaterial(own);
        };
    }
    Boat* boat = BoatBuilder::Build(o);
    ASSERT_TRUE(boat && boat->look);
    EXPECT_EQ(dressed, 0) << "not before the boat is set up";
    const auto built = HullMaterial(boat);
    ASSERT_FALSE(IsBotLook(built));
    Frames(30);
    if (c.ownDresser) {
        EXPECT_EQ(dressed, 1);
        EXPECT_EQ(HullMaterial(boat), own);
    } else if (c.bot) {
        EXPECT_TRUE(IsBotLook(HullMaterial(boat)));
    } else {
        EXPECT_EQ(HullMaterial(boat), built) << "the player's colours stay as built";
    }
    if (c.bot) {
        EXPECT_TRUE(boat->look->namePlate && boat->look->namePlate->shown());
    }
}

INSTANTIATE_TEST_SUITE_P(Boats, BoatLookDress,
                         testing::Values(DressCase{"player", false, false},
                                         DressCase{"playerDressed", false, true},
                                         DressCase{"bot", true, false}, DressCase{"botDressed", true, true}),
                         [](const testing::TestParamInfo<DressCase>& info) {
                             return std::string(info.param.name);
                         });

using BoatLookTest = BoatRaceTest;

// The look follows what the boat does: the wake starts with the race and the waiting effect stops, the
// wake stops in a ramp flight and the landing splashes, and the wreck loses its wake, helmet and hands.
TEST_F(BoatLookTest, TheWakeAndTheRiderFollowTheRace) {
    BuildLevel(Straight(
        500, R"({"kind": "ramp", "at": 40}, {"kind": "deadly", "at": 150, "x": 0, "size": [7, 1, 1]})"));
    Frames(1);
    Boat* me = player();
    ASSERT_TRUE(me && me->look);
    BoatLook* look = me->look.get();
    ASSERT_TRUE(look->waterTrail && look->waterLand && look->idleFX);
    EXPECT_FALSE(look->waterTrail->isPlaying()) << "no wake at the line";
    StartRace();
    Frames(1);
    EXPECT_TRUE(look->waterTrail->isPlaying());
    EXPECT_FALSE(look->idleFX->isPlaying());
    int flights = 0, landings = 0;
    bool wakeInFlight = true, splashed = false, wakeAfter = false;
    me->onJump().Add([&] {
        ++flights;
        wakeInFlight = look->waterTrail->isPlaying();
    });
    me->onLand().Add([&] {
        if (flights == 0) return;
        ++landings;
        splashed = look->waterLand->isPlaying();
        wakeAfter = look->waterTrail->isPlaying();
    });
    ASSERT_TRUE(RunUntil([&] { return landings > 0; }, 15)) << "the ramp throws the boat";
    EXPECT_FALSE(wakeInFlight);
    EXPECT_TRUE(splashed);
    EXPECT_TRUE(wakeAfter);
    ASSERT_TRUE(RunUntil([&] { return me->isDead(); }, 20)) << "the deadly gate wrecks the boat";
    Frames(1);
    EXPECT_FALSE(look->waterTrail->isPlaying());
    EXPECT_FALSE(look->helmet->activeSelf());
    EXPECT_FALSE(look->hands->activeSelf());
}

}  // namespace
}  // namespace race_test
