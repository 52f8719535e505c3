#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// What the test's own registrations saw, while a test listens (they stay registered for the program).
std::vector<std::string>* g_seen = nullptr;

void Note(const char* what) {
    if (g_seen) g_seen->push_back(what);
}

// Registered out of order on purpose: the order of the groups, not of registration, decides.
[[maybe_unused]] const bool registered = [] {
    Statics::Add("test engine state", Statics::Order::Engine, [] { Note("engine"); });
    Statics::Add("test game state", Statics::Order::Game, [] {
        // The game's resets run with the scenes already gone.
        Note(SceneManager::LoadedScenes().empty() ? "game" : "game with a scene");
    });
    Statics::Add("test scene", Statics::Order::Scenes, [] { Note("scenes"); });
    Statics::Add("test game state 2", Statics::Order::Game, [] { Note("game 2"); });
    return true;
}();

using StaticsTest = testing_support::EngineTest;

TEST_F(StaticsTest, ResetAllRunsTheScenesThenTheGameThenTheEngine) {
    std::vector<std::string> seen;
    g_seen = &seen;
    GameObject::Create("in a scene");
    ASSERT_FALSE(SceneManager::LoadedScenes().empty());
    Statics::ResetAll();
    g_seen = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"scenes", "game", "game 2", "engine"}));

    const std::vector<std::string> names = Statics::Names();
    auto at = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    ASSERT_LT(at("SceneManager"), static_cast<long>(names.size()));
    EXPECT_LT(at("SceneManager"), at("test game state"));
    EXPECT_LT(at("test game state"), at("Time"));
}

TEST_F(StaticsTest, AProcessAfterResetAllIsTheProcessAtItsStart) {
    auto run = [&] {
        Statics::ResetAll();
        auto* go = GameObject::Create("first");
        const int id = go->GetInstanceID();
        Frames(30);
        return std::make_pair(id, Time::frameCount());
    };
    const auto first = run();
    const auto second = run();
    // Ids are counted from the same start: debris scatter and the order of contacts read them.
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    Statics::ResetAll();
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_TRUE(SceneManager::LoadedScenes().empty());
}

}  // namespace
