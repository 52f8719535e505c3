// A level's spawn groups: the builder hands them to the level's spawner at their world points, a near
// group's copies appear once as the person's boat comes by, and an on-request group's only on request.
#include <gtest/gtest.h>

#include "BoatRaceFixture.hpp"
#include "engine/core/Scene.hpp"
#include "game/levels/DynamicObjectsEditor.hpp"

using engine::Vector3;

namespace race_test {

namespace {

int Copies(const std::string& name) {
    int n = 0;
    for (engine::GameObject* go : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
        if (go->name == name) ++n;
    return n;
}

}  // namespace

TEST_F(BoatRaceTest, ANearSpawnGroupMakesItsCopiesOnceAsTheBoatComesBy) {
    const std::string text = R"({"kind": "Level", "track": {"width": 7, "pitch": 3, "pieces": [
        {"type": "straight", "length": 300}]}, "start": {"at": 4}, "finish": {"at": 290},
        "spawn": [{"template": "Effects/WaterLand", "distance": 30,
                   "points": [{"at": 80, "x": -5, "y": 1}, {"at": 160, "x": 5}]},
                  {"template": "Effects/WaterLand", "points": [{"at": 120}]}]})";
    const LevelData level = ReadLevel(text);
    engine::GameObject* root = BuildLevel(text);
    ASSERT_TRUE(root);
    auto* spawner = root->GetComponent<HC::Core::DynamicObjectsEditor>();
    ASSERT_TRUE(spawner);
    ASSERT_EQ(spawner->groups.size(), 2u);
    EXPECT_FLOAT_EQ(spawner->groups[0].dynamicLoadDistance, 30);
    ASSERT_EQ(spawner->groups[0].dynamicPoints.size(), 2u);
    EXPECT_LT(Vector3::Distance(spawner->groups[0].dynamicPoints[0].point, level.PointOf({80, -5, 1})),
              1e-4f);
    EXPECT_EQ(spawner->groups[1].spawnTemplate, "Effects/WaterLand");

    StartRace();
    Boat* me = player();
    ASSERT_TRUE(me);
    const float first = spawner->groups[0].dynamicPoints[0].point.z;
    ASSERT_TRUE(RunUntil([&] { return me->transform()->position().z > first - 40; }, 20));
    EXPECT_EQ(Copies("WaterLand"), 0) << "nothing before the boat is near";
    ASSERT_TRUE(RunUntil([&] { return spawner->groups[0].dynamicPoints[0].done; }, 5));
    EXPECT_LT(Vector3::Distance(me->transform()->position(), spawner->groups[0].dynamicPoints[0].point),
              30.5f);
    EXPECT_FALSE(spawner->groups[0].dynamicPoints[1].done) << "the far point waits for the boat";
    EXPECT_EQ(Copies("WaterLand"), 1);
    // Each point once; the on-request group never appears by itself (a copy at its point, 120 m, would
    // show between the two).
    for (int frame = 0; frame < 60 * 20 && !spawner->groups[0].dynamicPoints[1].done; ++frame) {
        Frames(1);
        ASSERT_LE(Copies("WaterLand"), 1) << "at " << me->transform()->position().z;
    }
    EXPECT_TRUE(spawner->groups[0].dynamicPoints[1].done);
    EXPECT_EQ(Copies("WaterLand"), 1);
    spawner->Respawn();
    EXPECT_EQ(Copies("WaterLand"), 2) << "on request";
}

}  // namespace race_test
