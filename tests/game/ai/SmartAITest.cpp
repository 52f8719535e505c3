#include "game/ai/SmartAI.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "game/race/Player.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// An L-shaped floor: 4 m wide along +z for 30 m, then along +x for 30 m.
std::shared_ptr<NavMesh> LFloor() {
    std::vector<Vector3> v = {{0, 0, 0},  {0, 0, 34}, {4, 0, 34},  {4, 0, 0},     // the leg along z
                              {4, 0, 30}, {4, 0, 34}, {34, 0, 34}, {34, 0, 30}};  // the leg along x
    std::vector<int> t = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    return NavMesh::Build(v, t);
}

class SmartAITest : public testing_support::EngineTest {
protected:
    HC::Core::Player* body = nullptr;
    SmartAI* brain = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::Create("Racer");
        go->transform()->set_position({2, 0.2f, 2});
        body = go->AddComponent<HC::Core::Player>();
        brain = go->AddComponent<SmartAI>();
        brain->set_enabled(false);
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->navMesh = LFloor();
        ASSERT_TRUE(agent->navMesh);
        agent->set_enabled(false);
        brain->host = body;
        brain->agent = agent;
    }
};

}  // namespace

TEST_F(SmartAITest, InitializeEnablesWithoutLettingTheAgentMoveTheBody) {
    brain->InitializeAI();
    EXPECT_TRUE(brain->enabled());
    EXPECT_TRUE(brain->agent->enabled());
    EXPECT_FALSE(brain->agent->updatePosition);
    EXPECT_FALSE(brain->agent->updateRotation);
}

TEST_F(SmartAITest, FollowsTheCornersAndStopsAtTheEnd) {
    brain->InitializeAI();
    brain->CalculatePathToDestination({30, 0, 32});
    ASSERT_TRUE(brain->pathIsRunning);
    ASSERT_GE(brain->path.corners.size(), 3u);  // start, round the bend, end
    EXPECT_EQ(brain->pathCurrentStep, 0);

    // Standing on corner 0: the next call moves on to corner 1.
    brain->MoveAlongPath();
    EXPECT_EQ(brain->pathCurrentStep, 1);
    // Away from the corner: steer towards it, planar (x, then z as y), at most 1 long.
    brain->MoveAlongPath();
    const Vector3 toCorner = brain->pathCurrentPoint - body->transform()->position();
    EXPECT_NEAR(body->moveDirection.x, toCorner.normalized().x, 1e-4f);
    EXPECT_NEAR(body->moveDirection.y, toCorner.normalized().z, 1e-4f);
    EXPECT_FLOAT_EQ(body->moveDirection.z, 0);
    EXPECT_GT(body->moveDirection.y, 0.5f);  // mostly up the first leg

    // Walk the body onto each corner in turn until the path ends.
    for (int guard = 0; guard < 10 && brain->pathIsRunning; ++guard) {
        body->transform()->set_position(brain->pathCurrentPoint + Vector3(0, 0.1f, 0));
        brain->MoveAlongPath();
    }
    EXPECT_FALSE(brain->pathIsRunning);
    EXPECT_EQ(body->moveDirection, Vector3(0, 0, 0));
}

TEST_F(SmartAITest, PartialOrMissingPathsDoNotRun) {
    brain->InitializeAI();
    brain->CalculatePathToDestination({2, 0, 300});  // off the mesh
    EXPECT_FALSE(brain->pathIsRunning);
    body->moveDirection = Vector3(0.3f, 0, 1);
    brain->MoveAlongPath();  // nothing to follow: the input is left alone
    EXPECT_EQ(body->moveDirection, Vector3(0.3f, 0, 1));
    brain->needNewPath = true;
    brain->CalculatePathToDestination({30, 0, 32});
    EXPECT_FALSE(brain->needNewPath);
    EXPECT_TRUE(brain->pathIsRunning);
    brain->StopPath();
    EXPECT_FALSE(brain->pathIsRunning);
}
