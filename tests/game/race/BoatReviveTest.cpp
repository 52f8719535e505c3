// A bought revive puts the wrecked person's boat back on the slide, whole, behind the crash and clear
// of the obstacle that wrecked it, and it races on.
#include <gtest/gtest.h>

#include "BoatRaceFixture.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/race/Ragdoll.hpp"
#include "game/race/SafePoints.hpp"

using engine::Vector3;

namespace race_test {

TEST_F(BoatRaceTest, ARevivedBoatRacesOnFromASafePointBehindTheCrash) {
    BuildLevel(Straight(300, R"({"kind": "deadly", "at": 60, "x": 0, "size": [3, 1, 1]})"));
    Frames(1);
    Boat* me = player();
    ASSERT_TRUE(me);
    auto* safe = me->gameObject()->AddComponent<SafePoints>();
    const int livingLayer = me->gameObject()->layer();
    EXPECT_FALSE(me->Revive(1)) << "a living boat is not revived";
    StartRace();
    ASSERT_TRUE(RunUntil([&] { return me->isDead(); }, 15));
    const float crashZ = me->transform()->position().z;
    EXPECT_GT(safe->points().size(), 3u);
    Frames(60);  // the wreck flies on

    session->Revive();
    ASSERT_TRUE(me->Revive(1.0f));
    EXPECT_FALSE(me->isDead());
    EXPECT_FALSE(me->ragdoll->ragdollEnabled);
    EXPECT_EQ(me->gameObject()->layer(), livingLayer);
    EXPECT_TRUE(me->boatCollider->enabled());
    EXPECT_FALSE(me->rg->useGravity());
    const Vector3 back = me->transform()->position();
    EXPECT_LT(back.z, crashZ - 5) << "behind the crash";
    EXPECT_GT(back.z, 4.0f) << "not at the start line";
    EXPECT_TRUE(SafePoints::IsClear(back)) << "not inside an obstacle";
    // Held still while the screen comes back, then off again.
    Frames(30);
    EXPECT_NEAR(me->transform()->position().z, back.z, 0.01f);
    Frames(120);
    EXPECT_GT(me->transform()->position().z, back.z + 8);
    EXPECT_FALSE(me->isDead());
    EXPECT_TRUE(session->gameIsRunning);
}

}  // namespace race_test
