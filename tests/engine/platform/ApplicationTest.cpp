/*
 * Checks that pause, resume and quit reach behaviours on active objects once per real change, and
 * that quitting stops the frame loop. Application's state is global, so the test resets it at both
 * ends to keep a pending quit from reaching other tests.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Application.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// Logs the notices in order, so one comparison covers sequence, duplicates and omissions.
class Listener : public Behaviour {
public:
    std::vector<std::string> log;
    void OnApplicationPause(bool p) override { log.push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { log.push_back("quit"); }
};

using ApplicationTest = testing_support::EngineTest;

TEST_F(ApplicationTest, PauseAndQuitReachEveryActiveBehaviourOncePerChange) {
    Application::ResetForTests();
    auto* a = GameObject::Create("a")->AddComponent<Listener>();
    Frames(1);
    auto* b = GameObject::Create("b")->AddComponent<Listener>();  // not started yet: still told
    auto* off = GameObject::Create("off")->AddComponent<Listener>();
    off->gameObject()->SetActive(false);
    Application::SetPaused(true);
    Application::SetPaused(true);  // no change, no second notice
    Application::SetPaused(false);
    Application::Quit();
    Application::Quit();
    std::vector<std::string> expected{"pause", "resume", "quit"};
    EXPECT_EQ(a->log, expected);
    EXPECT_EQ(b->log, expected);
    EXPECT_TRUE(off->log.empty());
    EXPECT_TRUE(AppLoop::quitRequested());
    HeadlessDriver driver;
    // Ten frames are asked for and none run, because the quit request is already set.
    EXPECT_EQ(driver.Run(10), 0);  // the drivers stop once quit was asked for
    Application::ResetForTests();
}

}  // namespace
