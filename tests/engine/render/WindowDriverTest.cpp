// The window driver on SDL's offscreen driver: events reach listeners in the input phase, focus and
// minimising pause the application, closing quits.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/platform/WindowEvents.hpp"
#include "engine/render/WindowDriver.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// One log for SDL events and behaviour callbacks alike, so the order of its entries shows which
// came first.
std::vector<std::string> g_log;

class Listener : public Behaviour {
public:
    void Update() override { g_log.push_back("Update"); }
    void OnApplicationPause(bool paused) override { g_log.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { g_log.push_back("quit"); }
};

class WindowDriverTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log.clear();
        // The driver opens a context of its own, so any left by earlier tests goes first. Drawing
        // tests that follow reopen theirs through EnsureContext.
        GraphicsContext::Destroy();
        GraphicsContext::Options o;
        o.offscreen = true;
        o.width = 180;
        o.height = 320;
        o.vsync = false;
        std::string error;
        // Skipping leaves SetUp here, but TearDown still runs, with listenerId at its initial 0.
        if (!driver.Open(o, &error)) GTEST_SKIP() << error;
        listenerId = WindowEvents::AddListener([](const SDL_Event& e) {
            // Other events, such as those from the window itself, stay out of the log.
            if (e.type == SDL_USEREVENT) g_log.push_back("event " + std::to_string(e.user.code));
        });
        GameObject::Create("Listener")->AddComponent<Listener>();
    }
    void TearDown() override {
        // The listener is registered globally and would otherwise keep logging in later tests.
        WindowEvents::RemoveListener(listenerId);
        driver.Close();
        EngineTest::TearDown();
    }
    static void PushWindowEvent(Uint8 kind) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        // Names the open window as the source, as a real window event would.
        e.window.windowID = GraphicsContext::windowId();
        SDL_PushEvent(&e);
    }
    WindowDriver driver;
    int listenerId = 0;
};

TEST_F(WindowDriverTest, EventsReachListenersBeforeTheFrameUpdates) {
    EXPECT_EQ(Screen::width(), 180);
    EXPECT_EQ(Screen::height(), 320);
    // A first frame gets start-up entries out of the way; clearing the log then leaves just what
    // the next frame does.
    driver.RunFrame(1.0 / 60);
    g_log.clear();
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    e.user.code = 7;
    SDL_PushEvent(&e);
    driver.RunFrame(1.0 / 60);
    ASSERT_GE(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "event 7");
    EXPECT_EQ(g_log[1], "Update");
}

TEST_F(WindowDriverTest, LosingFocusOrMinimisingPausesOnceAndComingBackResumes) {
    driver.RunFrame(1.0 / 60);
    g_log.clear();
    // Two reasons to pause arrive in the same frame, yet one pause call is expected. Both must end
    // before the application resumes, so restoring alone is not enough.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    driver.RunFrame(1.0 / 60);
    EXPECT_TRUE(WindowDriver::applicationPaused());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    driver.RunFrame(1.0 / 60);
    EXPECT_TRUE(WindowDriver::applicationPaused()) << "restored but still unfocused";
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    driver.RunFrame(1.0 / 60);
    EXPECT_FALSE(WindowDriver::applicationPaused());
    std::vector<std::string> pauses;
    // Update entries are dropped, since the test is about the pause calls and their order.
    for (const auto& s : g_log)
        if (s != "Update") pauses.push_back(s);
    EXPECT_EQ(pauses, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(WindowDriverTest, ClosingTheWindowQuits) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // The limit of 100 frames stops a hang if quitting fails. The event is already queued, so the
    // first frame sees it and Run returns 1.
    int frames = driver.Run(100);
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(AppLoop::quitRequested());
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "quit"), 1);
}

}  // namespace
