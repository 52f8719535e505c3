/*
 * Checks how a bot turns its surroundings into steering input and a speed factor. The fixture puts
 * the person's boat at z 1000 as the reference for a bot's lead, and each test places bots and
 * boxes around that point. The tests call DriveTick, and Update where the speed factor matters, by
 * hand and read the host boat's moveDirection and boatSpeedCoeff straight after. With no floor a
 * bot counts as airborne, while a floor box switches it to the grounded probes.
 */
#include "game/ai/AIBoat.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/Settings.hpp"
#include "game/core/User.hpp"
#include "game/levels/LinearTraceEditor.hpp"
#include "game/race/Boat.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class BotDriverTest : public testing_support::EngineTest {
protected:
    Boat* me = nullptr;
    // The base fixture comes first, as the objects below are created in the engine it sets up. The
    // session and the person's boat are then published through static pointers.
    void SetUp() override {
        EngineTest::SetUp();
        HC::Core::User::instance = GameObject::Create("Session")->AddComponent<HC::Core::User>();
        me = MakeBoat("Me", {0, 0, 1000}, false);
        HC::Core::Player::user = me;
    }
    void TearDown() override { EngineTest::TearDown(); }
    Boat* MakeBoat(const std::string& name, Vector3 at, bool bot) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(at);
        Boat* b = go->AddComponent<Boat>();
        b->isBot = bot;
        GameObject* pivot = GameObject::Create("Pivot", go->transform());
        // The ground check starts half a unit below the boat, so a boat at y 0 touches a floor
        // whose top is at -0.5.
        pivot->transform()->set_localPosition({0, -0.5f, 0});
        b->checkGroundPivot = pivot->transform();
        return b;
    }
    // The driver needs its host before the first tick, and coeff is the throttle it starts from
    // before any cut.
    AIBoat* MakeBot(Vector3 at, float coeff) {
        Boat* b = MakeBoat("Bot", at, true);
        AIBoat* ai = b->gameObject()->AddComponent<AIBoat>();
        ai->host = b;
        ai->currentSpeedCoeff = coeff;
        return ai;
    }
    // A box on a layer, centred at `at`.
    static void Box(const char* layer, Vector3 at, Vector3 size) {
        GameObject* go = GameObject::Create(layer);
        go->set_layer(LayerMask::NameToLayer(layer));
        go->transform()->set_position(at);
        go->AddComponent<BoxCollider>()->set_size(size);
    }
};

}  // namespace

TEST_F(BotDriverTest, RubberBandingFigures) {
    // The cut grows from 0 at a lead of 100 to 0.5 at 500 and stays there: a lead of 300 gives 0.5
    // * 200 / 400 = 0.25, leaving 0.45 of the 0.7. A bot far behind keeps its full throttle, yet
    // its speed factor drops to 0.8 just as it does far ahead.
    struct Case {
        float lead;         // bot z minus the person's z
        float throttleCut;  // taken from currentSpeedCoeff
        float speedCoeff;   // boatSpeedCoeff after a frame
    } cases[] = {{300, 0.25f, 0.8f}, {-300, 0, 0.8f},           {500, 0.5f, 0.8f}, {800, 0.5f, 0.8f},
                 {100, 0, 1},        {110, 0.5f * 10 / 400, 1}, {-90, 0, 1}};
    for (const Case& c : cases) {
        AIBoat* bot = MakeBot({0, 0, 1000 + c.lead}, 0.7f);
        bot->DriveTick();  // airborne (no floor) at x 0: no push, no swerve
        EXPECT_NEAR(bot->host->moveDirection.z, 0.7f - c.throttleCut, 1e-5f) << c.lead;
        EXPECT_FLOAT_EQ(bot->host->moveDirection.x, 0) << c.lead;
        bot->Update();
        EXPECT_FLOAT_EQ(bot->host->boatSpeedCoeff, c.speedCoeff) << c.lead;
        // Removed at once, so the next case does not share the scene with this bot. The driver
        // sits on the same object, so bot is dangling from here on.
        Object::DestroyImmediate(bot->host->gameObject());
    }
}

TEST_F(BotDriverTest, AirborneBeyondTheEdgeIsPushedOutwards) {
    auto* trace = GameObject::Create("Track")->AddComponent<LinearTraceEditor>();
    // Half of the width of 10 puts the edges at x 5 and -5: 6 lies outside, 4.9 still inside. The
    // push has the sign of x, away from the middle.
    trace->TrackTileWidght = 10;
    const struct { float x, push; } cases[] = {{6, 0.025f}, {-6, -0.025f}, {0, 0}, {4.9f, 0}};
    for (auto c : cases) {
        AIBoat* bot = MakeBot({c.x, 20, 1000}, 0.7f);
        bot->DriveTick();
        EXPECT_NEAR(bot->host->moveDirection.x, c.push, 1e-6f) << c.x;
        Object::DestroyImmediate(bot->host->gameObject());
    }
}

TEST_F(BotDriverTest, GroundedProbesBrakeSidestepAndSwerve) {
    const HC::Core::Settings* s = HC::Core::Settings::GetSettings();
    ASSERT_NE(s, nullptr);
    // Centred at y -1 and 1 high, the floor has its top at -0.5, level with the ground pivot of a
    // boat at y 0.
    Box("Floor", {0, -1, 1000}, {200, 1, 400});
    // An obstacle dead ahead, nothing to the sides.
    Box("Deadly", {0, 0.5f, 1020}, {1, 1, 1});
    AIBoat* careful = MakeBot({0, 0, 1000}, 0.7f);
    // Without this the tick would take the airborne path and the checks below would say nothing
    // about the probes.
    ASSERT_TRUE(careful->host->isGrounded());
    careful->avoidObstacles = true;
    careful->randomRotationCooldown = 5;  // no swerve this tick
    careful->DriveTick();
    // The obstacle multiplies the throttle by 0.7, giving 0.49. The bot is level with the person,
    // so no rubber banding mixes in.
    EXPECT_NEAR(careful->host->moveDirection.z, 0.7f * 0.7f, 1e-5f);
    EXPECT_NEAR(careful->host->moveDirection.x, 0.01f, 1e-6f);  // right is free: sidestep right

    AIBoat* bold = MakeBot({0, 0, 1000}, 0.7f);
    // The flag is the one setting that differs from the careful bot: the same obstacle now causes
    // neither braking nor a sidestep.
    bold->avoidObstacles = false;
    bold->randomRotationCooldown = 5;
    bold->DriveTick();
    EXPECT_NEAR(bold->host->moveDirection.z, 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(bold->host->moveDirection.x, 0);
}

TEST_F(BotDriverTest, HemmedInNeverSwervesOrSidesteps) {
    Box("Floor", {0, -1, 1000}, {200, 1, 400});
    // The two walls run the full length of the floor with their inner faces 1.75 from the bot, so
    // both sides are blocked, and the third box closes the way ahead.
    Box("Wreck", {2, 0.5f, 1000}, {0.5f, 2, 400});
    Box("Wreck", {-2, 0.5f, 1000}, {0.5f, 2, 400});
    Box("Wreck", {0, 0.5f, 1030}, {1, 1, 1});
    AIBoat* bot = MakeBot({0, 0, 1000}, 0.7f);
    bot->avoidObstacles = true;
    // The swerve cooldown is left alone here, so many ticks are run to give a random swerve its
    // chance to start.
    for (int tick = 0; tick < 60; ++tick) {
        bot->DriveTick();
        EXPECT_FLOAT_EQ(bot->host->moveDirection.x, 0) << tick;
        // Checked besides the input, because a swerve could have been started without showing in
        // moveDirection yet.
        EXPECT_LE(bot->randomRotationTime, 0) << tick;
    }
}
