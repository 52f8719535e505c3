/*
 * Checks the rules of the base racer without a boat, a track or a driver around it: ground
 * probing, flights, speed, health, movement state, death and who counts as the user. The fixture
 * lays three ground blocks on different layers and makes racers on request, whose jump and land
 * events feed two shared counters. Tests place a racer by setting its position, run frames so that
 * physics steps probe the ground, then read the counters or the racer's state. The session is put
 * in User::instance first, because some rules ask whether the race runs.
 */
#include "game/race/Player.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Physics.hpp"
#include "game/core/User.hpp"
#include "game/levels/DynamicObjectsEditor.hpp"
#include "support/EngineFixture.hpp"

using engine::GameObject;
using engine::Vector3;
using HC::Core::Player;
using HC::Core::User;

namespace {

// A racer that probes the ground every physics step, as boats do.
class ProbingRacer : public Player {
public:
    void FixedUpdate() override { FlyTime(); }
};

class PlayerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Physics::ResetSettings();
        session = GameObject::Create("User")->AddComponent<User>();
        User::instance = session;
        // The blocks are 4 wide and 10 apart, at x 0, 10 and 20, so a racer over one is clear of
        // the others. Centres at y -0.5 with height 1 put the tops at y 0. grounds keeps the
        // centres in this layer order, and the tests index into it.
        for (const char* layer : {"Floor", "Water", "Default"}) {
            GameObject* ground = GameObject::Create(layer);
            ground->set_layer(engine::LayerMask::NameToLayer(layer));
            ground->transform()->set_position(Vector3(offset, -0.5f, 0));
            ground->AddComponent<engine::BoxCollider>()->set_size(Vector3(4, 1, 4));
            grounds.push_back(ground->transform()->position());
            offset += 10;
        }
    }
    // A new call points racer at the new object, and Ground moves that one alone. A racer made
    // earlier lives on and still adds to the same counters.
    ProbingRacer* Racer(bool bot = false) {
        GameObject* go = GameObject::Create(bot ? "Bot" : "Racer");
        racer = go->AddComponent<ProbingRacer>();
        racer->isBot = bot;
        racer->checkGroundPivot = GameObject::Create("Pivot", go->transform())->transform();
        racer->onJump().Add([this] { ++jumps; });
        racer->onLand().Add([this] { ++lands; });
        return racer;
    }
    // Puts the probe point on the Floor block's top, or lifts it well clear of everything.
    void Ground(bool on) {
        // The stored centre is at y -0.5, so adding 0.55 gives y 0.05, just over the block's top.
        racer->transform()->set_position(on ? grounds[0] + Vector3(0, 0.55f, 0) : Vector3(0, 5, 0));
    }

    User* session = nullptr;
    ProbingRacer* racer = nullptr;
    std::vector<Vector3> grounds;
    float offset = 0;
    int jumps = 0, lands = 0;
};

// At 0.02 s a step, 9 steps off the ground last 0.18 s and raise nothing, 11 last 0.22 s and raise
// one jump, and 40 last 0.8 s and still raise just one. A landing is announced only after a flight
// that counted, so the short hop ends in silence.
TEST_F(PlayerTest, FlightsCountOnlyAfterAFifthOfASecondOffTheGround) {
    struct Case {
        int stepsOff;
        int jumps;
    } cases[] = {{9, 0}, {11, 1}, {40, 1}};
    for (const Case& c : cases) {
        jumps = lands = 0;
        Racer();
        Ground(true);
        // One physics step per frame.
        Frames(3, 0.02);
        Ground(false);
        Frames(c.stepsOff, 0.02);
        EXPECT_EQ(jumps, c.jumps) << c.stepsOff << " steps off";
        Ground(true);
        Frames(2, 0.02);
        EXPECT_EQ(lands, c.jumps) << "one landing per jump";
        // Destroyed at once, or the old racer would go on probing and add its events to the next
        // case's counts.
        engine::Object::DestroyImmediate(racer->gameObject());
    }
}

TEST_F(PlayerTest, WaterCountsAsGroundLikeTheFloor) {
    Racer();
    // In the order the fixture laid the blocks: Floor, Water, Default.
    const bool expected[] = {true, true, false};
    for (size_t i = 0; i < grounds.size(); ++i) {
        racer->transform()->set_position(grounds[i] + Vector3(0, 0.55f, 0));
        EXPECT_EQ(racer->isGrounded(), expected[i]) << "block " << i;
        EXPECT_EQ(racer->_isGrounded, expected[i]);
    }
}

TEST_F(PlayerTest, ActiveAndNotDeadFollowsTheRaceOnlyWhenAsked) {
    Racer();
    EXPECT_FALSE(racer->isActiveAndNotDead(true)) << "before the start";
    EXPECT_TRUE(racer->isActiveAndNotDead(false));
    session->RunGame();
    EXPECT_TRUE(racer->isActiveAndNotDead(true));
    session->PauseGame();
    EXPECT_FALSE(racer->isActiveAndNotDead(true));
    session->ResumeGame();
    // The race is running again here and the next check does not ask about it, so the refusal can
    // come only from the stopped state.
    racer->SetMovementState(Player::MovementState::stopped);
    EXPECT_FALSE(racer->isActiveAndNotDead(false));
}

TEST_F(PlayerTest, SpeedHealthAndStateRules) {
    Racer();
    std::vector<float> speeds, healths;
    int states = 0;
    racer->onSpeedChanged().Add([&](float s) { speeds.push_back(s); });
    racer->onHealthChanged().Add([&](float h) { healths.push_back(h); });
    racer->onMovementStateChanged().Add([&](Player::MovementState) { ++states; });
    racer->set_currentSpeed(7);
    racer->SetSpeed(12);
    // The 7 set earlier does not survive SetSpeed. The single event carries the new maximum of 12,
    // so setting the current speed announced nothing.
    EXPECT_EQ(racer->currentSpeed(), 0);
    EXPECT_EQ(racer->maxSpeed(), 12);
    EXPECT_EQ(speeds, std::vector<float>{12});
    racer->set_currentSpeed(50);
    racer->ChangeCurrentSpeed(70);
    // 50 less 70 would be -20; the speed stops at 0.
    EXPECT_EQ(racer->currentSpeed(), 0);
    racer->SetHealth(150);
    EXPECT_EQ(racer->currentHealth(), 100);
    // Listeners get the amount asked for, 150, while the stored health is held to 100.
    EXPECT_EQ(healths, std::vector<float>{150});
    racer->SetMovementState(Player::MovementState::running);
    racer->SetMovementState(Player::MovementState::running);
    EXPECT_EQ(states, 2) << "announced even without a change";
    EXPECT_EQ(racer->PlayerProgress(), 100);
}

TEST_F(PlayerTest, DeathHappensOnceAndOnlyBotsAreCleanedUp) {
    ProbingRacer* person = Racer(false);
    ProbingRacer* bot = Racer(true);
    int deaths = 0;
    for (ProbingRacer* r : {person, bot})
        r->onDead().Add([&] { ++deaths; });
    // The second round repeats Dead on racers that are already dead and must raise no further
    // event: two racers, two deaths.
    for (int i = 0; i < 2; ++i) {
        person->Dead();
        bot->Dead();
    }
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(person->isDead());
    // These references turn false once their object is destroyed, so they can still be tested
    // after the bot is gone, when a plain pointer would dangle.
    engine::Ref<GameObject> botObject = bot->gameObject(), personObject = person->gameObject();
    Frames(60 * 9);
    EXPECT_TRUE(botObject);
    Frames(60 * 2);
    EXPECT_FALSE(botObject) << "a dead bot goes 10 s after its death";
    EXPECT_TRUE(personObject);
}

}  // namespace

// The racer the person controls is also what the level's near-spawn groups measure against.
TEST_F(PlayerTest, TheAssignedRacerBecomesTheLevelsFocus) {
    // The focus is static and outlives a test, so it is cleared first to make sure Initialize is
    // what sets it.
    HC::Core::DynamicObjectsEditor::focus = nullptr;
    ProbingRacer* me = Racer();
    me->Initialize(true);
    EXPECT_EQ(Player::user.get(), me);
    EXPECT_EQ(HC::Core::DynamicObjectsEditor::focus.get(), me->transform());
    engine::Object::DestroyImmediate(me->gameObject());
    // The focus does not keep the racer alive, and it reads as null after the racer is destroyed.
    EXPECT_EQ(HC::Core::DynamicObjectsEditor::focus.get(), nullptr);
}
