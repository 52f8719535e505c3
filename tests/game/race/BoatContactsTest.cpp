/*
 * Races boats on straight levels and checks what contact does to them: a punch on a rival, a
 * deadly block, a bouncer, and the switch from animated rider to ragdoll. Each test builds its
 * level, starts the race and steps frames, then reads the state of the boat and its ragdoll. The
 * fixture keeps two tallies that the tests share as evidence, the failures the session reports and
 * the splash objects asked for. The level has to be built before the player's boat is fetched or a
 * bot is placed beside it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BoatRaceFixture.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/builders/BoatBuilder.hpp"
#include "game/race/Ragdoll.hpp"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace race_test {
namespace {

class BoatContactsTest : public BoatRaceTest {
protected:
    // The base set-up comes first so that session can take the listener. Both callbacks write into
    // this fixture, and gtest makes a new one for each test, so the tallies start empty.
    void SetUp() override {
        BoatRaceTest::SetUp();
        session->onGameFailed.Add([this] { ++fails; });
        // Every splash the boats ask for, by where it appears.
        engine::Resources::RegisterBuilder("Effect",
                                           [this](const engine::DataReader&, const std::string& name) {
                                               GameObject* go = GameObject::Create(name);
                                               splashes.push_back(go);
                                               return go;
                                           });
    }
    Boat* Bot(Vector3 at) {
        BoatBuilder::Options o;
        o.name = "Bot";
        o.isBot = true;
        o.look = "Red";
        o.position = at;
        return BoatBuilder::Build(o);
    }
    int fails = 0;
    std::vector<engine::Ref<GameObject>> splashes;
};

TEST_F(BoatContactsTest, OnlyARivalAheadInsideThePunchBoxIsPunched) {
    BuildLevel(Straight(300));
    Frames(2);
    Boat* me = player();
    const Vector3 at = me->transform()->position();
    Boat* rival = Bot(at + Vector3(1.5f, 0, 0));
    // The cast drops any fraction of a frame, so one more frame is added to keep the wait from
    // ending short.
    StartRace();
    // Punches land only once the field has left the line.
    Frames(static_cast<int>(Boat::kPunchFreeStart * 60) + 1);
    // Ahead is measured along z, with the rival always 1.5 to the side. Level with the boat (0.0)
    // is not enough, while 0.01 is. The punching case must stay last, because nothing revives the
    // rival between rounds.
    struct Case {
        float ahead;
        bool punched;
    } cases[] = {{-0.3f, false}, {0.0f, false}, {0.01f, true}};
    for (const Case& c : cases) {
        Vector3 mine = me->transform()->position();
        Vector3 place(mine.x + 1.5f, mine.y, mine.z + c.ahead);
        // No frame runs between placing the rival and the check, so body and transform are both
        // moved by hand to agree.
        rival->rg->set_position(place);
        rival->transform()->set_position(place);
        me->CheckEenmy();
        EXPECT_EQ(rival->isDead(), c.punched) << c.ahead << " m ahead";
    }
    ASSERT_TRUE(rival->isDead());
    EXPECT_TRUE(rival->ragdoll->ragdollEnabled);
    EXPECT_FALSE(rival->look->nameHolder->gameObject()->activeSelf());
    EXPECT_EQ(fails, 0) << "a punched bot does not end the race";
    // The wreck is thrown forward and up, off the water.
    Frames(10);
    EXPECT_GT(rival->rg->velocity().z, 1.0f);
}

TEST_F(BoatContactsTest, DeadlyGroundKillsAndFailsOnceAndTheWreckAndRiderSplashOnce) {
    BuildLevel(Straight(300, R"({"kind": "deadly", "at": 45, "x": 0, "size": [2, 1, 1]})"));
    StartRace();
    Boat* me = player();
    ASSERT_TRUE(RunUntil([&] { return me->isDead(); }, 15)) << "drives into the obstacle";
    EXPECT_TRUE(session->gameFailed);
    EXPECT_EQ(fails, 1);
    EXPECT_TRUE(me->ragdoll->ragdollEnabled);
    EXPECT_EQ(me->gameObject()->layer(), 11);
    EXPECT_TRUE(me->rg->useGravity());
    EXPECT_FALSE(me->boatCollider->enabled());
    // The wreck keeps touching the obstacle and the water for seconds: still one failure, and one
    // splash for the hull and one for the rider.
    Frames(60 * 5);
    EXPECT_EQ(fails, 1);
    EXPECT_TRUE(me->look->boatDrowned);
    EXPECT_TRUE(me->look->ragdollDrowned);
    // Stops the test here on a wrong count, since both entries are indexed below.
    ASSERT_EQ(splashes.size(), 2u);
    for (auto& s : splashes)
        ASSERT_TRUE(s);
    // Each appears three units down the course from what fell in.
    EXPECT_GT(splashes[0]->transform()->position().z, 40);
    EXPECT_GT(splashes[1]->transform()->position().z, 40);
    EXPECT_TRUE(me->gameObject()->activeSelf()) << "the person's wreck stays";
}

TEST_F(BoatContactsTest, BouncersThrowTheBoatBackAndNeverKill) {
    BuildLevel(Straight(300, R"({"kind": "bouncer", "at": 45, "x": 0, "size": [2.5, 1, 1]})"));
    StartRace();
    Boat* me = player();
    // Starts far above the limit so that the first samples replace it. The lambda keeps the lowest
    // forward speed seen, and needing less than -5 means that merely stopping at the bouncer, near
    // 0, does not pass.
    float slowest = 100;
    ASSERT_TRUE(RunUntil(
        [&] {
            slowest = std::min(slowest, me->rg->velocity().z);
            return slowest < -5;
        },
        15))
        << "thrown back";
    Frames(60 * 3);
    EXPECT_FALSE(me->isDead());
    EXPECT_EQ(fails, 0);
}

TEST_F(BoatContactsTest, TheRagdollStartsFromTheAnimatedPose) {
    BuildLevel(Straight(300));
    StartRace();
    Boat* me = player();
    Frames(60);
    // Mid-air, arms thrown up.
    Vector3 p = me->rg->position() + Vector3(0, 6, 0);
    me->rg->set_position(p);
    me->transform()->set_position(p);
    me->look->anim->SetBool("fly", true);
    Frames(20);
    std::vector<Transform*> animated = Ragdoll::Bones(me->ragdoll->originalHip.get());
    // World poses are copied by value before Dead() runs. No frame passes between this and the
    // comparison, so a difference can only come from the hand-over itself.
    std::vector<std::pair<Vector3, engine::Quaternion>> pose;
    for (Transform* t : animated)
        pose.push_back({t->position(), t->rotation()});
    me->Dead();
    std::vector<Transform*> copy = Ragdoll::Bones(me->ragdoll->ragdollHip->transform());
    ASSERT_EQ(copy.size(), animated.size());
    // Without a minimum, two empty bone lists would match and the loop would check nothing.
    ASSERT_GE(copy.size(), 10u);
    for (size_t i = 0; i < copy.size(); ++i) {
        EXPECT_LT(Vector3::Distance(copy[i]->position(), pose[i].first), 1e-4f)
            << copy[i]->gameObject()->name;
        EXPECT_LT(engine::Quaternion::Angle(copy[i]->rotation(), pose[i].second), 0.05f)
            << copy[i]->gameObject()->name;
    }
    EXPECT_FALSE(me->ragdoll->character->gameObject()->activeSelf());
    EXPECT_TRUE(me->ragdoll->ragdoll->gameObject()->activeInHierarchy());
    EXPECT_EQ(me->ragdoll->ragdoll->parent(), nullptr) << "the copy falls on its own";
    EXPECT_EQ(fails, 1);
}

}  // namespace
}  // namespace race_test
