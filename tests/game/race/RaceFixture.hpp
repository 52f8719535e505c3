#pragma once
// Boats standing in an empty scene, for the race manager's and the track objects' rules: nothing is
// started (no frames run unless a test asks), so each rule is driven by its own call.
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/User.hpp"
#include "game/race/Boat.hpp"
#include "support/EngineFixture.hpp"

namespace testing_support {

class RaceTest : public EngineTest {
protected:
    HC::Core::User* session = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        session = engine::GameObject::Create("Session")->AddComponent<HC::Core::User>();
        HC::Core::User::instance = session;
    }
    void TearDown() override { EngineTest::TearDown(); }
    // A boat at z (x, y given), with a sphere collider on a child like the built boats.
    Boat* MakeBoat(const std::string& name, float z, bool bot, float x = 0, float y = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->set_position({x, y, z});
        Boat* boat = go->AddComponent<Boat>();
        boat->isBot = bot;
        engine::GameObject* hull = engine::GameObject::Create("Hull", go->transform());
        hull->AddComponent<engine::SphereCollider>();
        if (!bot) HC::Core::Player::user = boat;
        return boat;
    }
    static engine::Collider* ColliderOf(Boat* b) {
        return b->transform()->GetChild(0)->gameObject()->GetComponent<engine::Collider>();
    }
};

}  // namespace testing_support
