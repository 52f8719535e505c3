/*
 * Checks the objects a boat meets on the track: the finish, the ramp, the buoy and the wave. Boats
 * are placed by hand and the trigger methods are called directly with a boat's collider, so mostly
 * no physics has to run; frames are used just where an object watches the player's distance. The
 * finish and the ramp's pull work once, while the ramp's push and the buoy's braking repeat with
 * each contact.
 */
#include "RaceFixture.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/ai/AIManager.hpp"
#include "game/race/Buoy.hpp"
#include "game/race/Finish.hpp"
#include "game/race/SpeedBoost.hpp"
#include "game/race/Wave.hpp"

using namespace engine;

namespace {

class TrackObjectsTest : public testing_support::RaceTest {
protected:
    int wins = 0;
    void SetUp() override {
        RaceTest::SetUp();
        session->onGameFinished.Add([this] { ++wins; });
    }
};

}  // namespace

TEST_F(TrackObjectsTest, FinishWinsOnceAndIgnoresBots) {
    Finish* finish = GameObject::Create("Finish")->AddComponent<Finish>();
    // The finish registers itself as soon as it is added, before any frame.
    EXPECT_EQ(Finish::instance, finish);
    Boat* bot = MakeBoat("Bot", 0, true);
    Boat* me = MakeBoat("Me", 0, false);
    session->RunGame();
    finish->OnTriggerEnter(ColliderOf(bot));
    EXPECT_EQ(wins, 0);
    EXPECT_FALSE(finish->isDone());
    finish->OnTriggerEnter(ColliderOf(me));
    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(finish->isDone());
    session->gameIsRunning = true;  // even a running race is not won twice here
    finish->OnTriggerEnter(ColliderOf(me));
    EXPECT_FALSE(finish->Interact());
    EXPECT_EQ(wins, 1);
    EXPECT_THROW(finish->Interact(me), HC::Core::NotImplementedError);
}

// Crossing the ramp brings bots that lead by too much back to 105 and 130 ahead of the person, two
// at most. In the first case 150 and 140 become 105 and 130, while 110 stays because two have been
// moved. In the second no lead is above 90 and nobody moves. In the third 250 stays, again because
// of the limit.
TEST_F(TrackObjectsTest, RampPullsBackAtMostTwoFarAheadBots) {
    struct Case {
        std::vector<float> ahead;     // bots' leads over the person at the ramp
        std::vector<float> expected;  // their leads afterwards
    } cases[] = {
        {{150, 140, 110}, {105, 130, 110}},
        {{90, 40, -20}, {90, 40, -20}},
        {{400, 300, 250, 101}, {105, 130, 250, 101}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty scene. Unloading takes the session with it, so a new one
        // is made and registered before the boats.
        SceneManager::UnloadAll();
        session = GameObject::Create("Session")->AddComponent<HC::Core::User>();
        HC::Core::User::instance = session;
        GameObject* bots = GameObject::Create("Bots");
        std::vector<Boat*> boats;
        for (size_t i = 0; i < c.ahead.size(); ++i) {
            Boat* b = MakeBoat("Bot " + std::to_string(i), 1000 + c.ahead[i], true, 1.5f, 2);
            b->transform()->SetParent(bots->transform());
            b->gameObject()->AddComponent<AIBoat>()->host = b;
            boats.push_back(b);
        }
        Boat* me = MakeBoat("Me", 1000, false);
        auto* ai = bots->AddComponent<AIManager>();
        // Called by hand, after the bots have been parented under the manager's object, because no
        // frame runs in this test.
        ai->FindBots();
        auto* ramp = GameObject::Create("Ramp")->AddComponent<SpeedBoost>();
        ramp->OnTriggerEnter(ColliderOf(me));
        EXPECT_TRUE(ramp->tpBots);
        EXPECT_TRUE(me->trampolineReached);
        // Only z may change: the bots keep their x of 1.5 and y of 2.
        for (size_t i = 0; i < boats.size(); ++i) {
            EXPECT_FLOAT_EQ(boats[i]->transform()->position().z - 1000, c.expected[i]) << "bot " << i;
            EXPECT_FLOAT_EQ(boats[i]->transform()->position().x, 1.5f);
            EXPECT_FLOAT_EQ(boats[i]->transform()->position().y, 2);
        }
        // A second crossing of the same ramp pulls no one.
        boats[0]->transform()->set_position({0, 0, 1500});
        ramp->OnTriggerEnter(ColliderOf(me));
        EXPECT_FLOAT_EQ(boats[0]->transform()->position().z, 1500);
    }
}

// One OnTriggerStay gives one physics step's share of the push: 140 / 50 = 2.8 forward and 40 / 50
// = 0.8 up for the person. A bot's push is scaled by a factor from 1.3 to 2, so its forward speed
// lies between 3.64 and 5.6 and is checked as a range. Gravity is off so that it cannot add to the
// result.
TEST_F(TrackObjectsTest, RampPushesBotsHarderThanThePerson) {
    Boat* me = MakeBoat("Me", 0, false);
    Boat* bot = MakeBoat("Bot", 0, true, 3);
    for (Boat* b : {me, bot}) {
        auto* body = b->gameObject()->AddComponent<Rigidbody>();
        body->set_useGravity(false);
        b->rg = body;
    }
    auto* ramp = GameObject::Create("Ramp")->AddComponent<SpeedBoost>();
    ramp->OnTriggerStay(ColliderOf(me));
    ramp->OnTriggerStay(ColliderOf(bot));
    const Vector3 mine = me->rg->velocity(), theirs = bot->rg->velocity();
    EXPECT_NEAR(mine.z, 140.0f / 50, 1e-4f);
    EXPECT_NEAR(mine.y, 40.0f / 50, 1e-4f);
    EXPECT_GE(theirs.z, 1.3f * 140 / 50 - 1e-4f);
    EXPECT_LE(theirs.z, 2.0f * 140 / 50 + 1e-4f);
    // A dead bot gets no more push, so its velocity stays exactly what it was.
    bot->set_isDead(true);
    ramp->OnTriggerStay(ColliderOf(bot));
    EXPECT_EQ(bot->rg->velocity(), theirs);
}

// The buoy sleeps with its collider off and its body kinematic until the person comes near; at 300
// away it must still ignore contacts. At 119.5 away it wakes, and both switches flip.
TEST_F(TrackObjectsTest, BuoyBrakesOnlyOnceActive) {
    Boat* me = MakeBoat("Me", 0, false);
    Boat* bot = MakeBoat("Bot", 0, true);
    GameObject* go = GameObject::Create("Buoy");
    go->transform()->set_position({0, 0, 300});
    auto* body = go->AddComponent<Rigidbody>();
    body->set_isKinematic(true);
    auto* coll = go->AddComponent<SphereCollider>();
    coll->set_enabled(false);
    auto* buoy = go->AddComponent<Buoy>();
    buoy->rg = body;
    buoy->coll = coll;
    int hits = 0;
    buoy->onInteractWithPlayer().Add([&](HC::Core::Player*) { ++hits; });
    Frames(1);
    for (Boat* b : {me, bot})
        b->set_currentSpeed(100);
    buoy->OnTriggerEnter(ColliderOf(bot));
    EXPECT_FALSE(buoy->active);
    // The contact is passed in by hand although the collider is off, so the buoy itself has to
    // refuse it.
    EXPECT_EQ(hits, 0);
    EXPECT_FLOAT_EQ(bot->currentSpeed(), 100);

    me->transform()->set_position({0, 0, 300 - 119.5f});
    Frames(1);
    EXPECT_TRUE(buoy->active);
    EXPECT_TRUE(coll->enabled());
    EXPECT_FALSE(body->isKinematic());
    // The first hit takes 100 to 30; the second would give -40 and stops at 0. Both are announced,
    // even for the same boat.
    buoy->OnTriggerEnter(ColliderOf(bot));
    buoy->OnTriggerEnter(ColliderOf(bot));
    EXPECT_EQ(hits, 2);
    EXPECT_FLOAT_EQ(bot->currentSpeed(), 0);  // 100 - 70, then never below 0
    bot->set_isDead(true);
    me->set_currentSpeed(100);
    buoy->OnTriggerEnter(ColliderOf(me));
    EXPECT_FLOAT_EQ(me->currentSpeed(), 30);
}

TEST_F(TrackObjectsTest, WaveRisesByDistanceAlongZAlone) {
    // With x counted in, the distance would be about 538 even at the end, and the wave would never
    // rise.
    Boat* me = MakeBoat("Me", 0, false, 500);  // far off to the side
    GameObject* go = GameObject::Create("Wave");
    go->transform()->set_position({0, 0, 250});
    auto* wave = go->AddComponent<Wave>();
    EXPECT_FLOAT_EQ(wave->ClimbTime(), 4);
    // Setting the climb time has no effect: it still reads 4.
    wave->set_ClimbTime(9);
    EXPECT_FLOAT_EQ(wave->ClimbTime(), 4);
    session->RunGame();
    Frames(2);
    EXPECT_FALSE(wave->isDone);  // 250 along z, distanceActivate 200
    // 250 - 51 = 199, just inside the 200 at which the wave acts.
    me->transform()->set_position({500, 0, 51});
    Frames(1);
    EXPECT_TRUE(wave->isDone);
}
