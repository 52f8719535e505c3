// A real window under a throwaway X server: xdotool drags the X pointer across it, and the drag must reach
// Input as a pointer that is pressed, moves while held, and is released where it stopped. CTest runs this
// through xvfb-run (test_engine_input_xvfb); anywhere else it skips, so it never moves a real desktop's
// mouse.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/FrameHooks.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/platform/WindowEvents.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

constexpr int kWidth = 360, kHeight = 640;

class XvfbInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("FLUME_XVFB_TEST"))
            GTEST_SKIP() << "runs only under xvfb-run: ctest -R test_engine_input_xvfb";
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xdotool is not installed";
        testing_support::ResetEngine();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        videoUp_ = true;
        window_ = SDL_CreateWindow("flume input test", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        Screen::SetSize(kWidth, kHeight);
        Input::SetBackend(nullptr);
        // What the window driver does each frame: hand every polled event to the listeners.
        pump_ = FrameHooks::Add(FrameHooks::Phase::PollInput, [] {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                WindowEvents::Dispatch(e);
        });
    }
    void TearDown() override {
        if (pump_) FrameHooks::Remove(pump_);
        Input::SetBackend(nullptr);
        if (window_) SDL_DestroyWindow(window_);
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Screen::SetSize(720, 1280);
        testing_support::ResetEngine();
    }

    // Runs frames until `done` holds after one, for at most `seconds` of wall time; false on time-out.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            AppLoop::Frame(1.0 / 60.0);
            onFrame();
            if (done()) return true;
            SDL_Delay(5);
        }
        return false;
    }

    // Window point (top-left origin) to X screen coordinates.
    void Xdotool(const std::string& args) {
        int rc = std::system(("timeout 5 xdotool " + args).c_str());
        ASSERT_EQ(rc, 0) << "xdotool " << args;
    }
    std::string At(int x, int y) {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(window_, &wx, &wy);
        return std::to_string(wx + x) + " " + std::to_string(wy + y);
    }

    static bool Near(Vector3 a, Vector2 b) {
        return std::abs(a.x - b.x) <= 1.5f && std::abs(a.y - b.y) <= 1.5f;
    }

    SDL_Window* window_ = nullptr;
    bool videoUp_ = false;
    int pump_ = 0;
    std::function<void()> onFrame = [] {};
};

TEST_F(XvfbInput, MouseDragArrivesAsPressedMovingAndReleasedPointer) {
    bool exposed = false;
    int watch = WindowEvents::AddListener([&](const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN))
            exposed = true;
    });
    ASSERT_TRUE(RunUntil([&] { return exposed; })) << "the window never appeared";

    // Window (60, 100) is screen (60, 640 - 100) with the origin at the bottom-left.
    Xdotool("mousemove " + At(60, 100));
    ASSERT_TRUE(RunUntil([] {
        return Near(Input::mousePosition(), {60, 540});
    })) << "the pointer never arrived";

    int downFrames = 0, heldFrames = 0, movedFrames = 0, upFrames = 0;
    bool releasedUp = false;
    onFrame = [&] {
        downFrames += Input::GetMouseButtonDown(0);
        heldFrames += Input::GetMouseButton(0);
        upFrames += Input::GetMouseButtonUp(0);
        if (Input::touchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Moved) {
            ++movedFrames;
            // Down and to the right in the window: x grows and y (from the bottom) shrinks.
            Vector2 d = Input::GetTouch(0).deltaPosition;
            EXPECT_GT(d.x, 0);
            EXPECT_LT(d.y, 0);
        }
    };

    Xdotool("mousedown 1");
    ASSERT_TRUE(RunUntil([] { return Input::GetMouseButton(0); })) << "the press never arrived";
    EXPECT_TRUE(Near(Input::mousePosition(), {60, 540}));
    ASSERT_EQ(Input::touchCount(), 1);

    for (int i = 1; i <= 5; ++i) {
        const Vector2 expected(60.0f + 40.0f * i, 540.0f - 60.0f * i);
        Xdotool("mousemove " + At(60 + 40 * i, 100 + 60 * i));
        ASSERT_TRUE(RunUntil([&] { return Near(Input::mousePosition(), expected); })) << "move " << i;
        EXPECT_TRUE(Input::GetMouseButton(0)) << "released during the drag, move " << i;
    }

    Xdotool("mouseup 1");
    ASSERT_TRUE(RunUntil([&] {
        releasedUp = releasedUp || Input::GetMouseButtonUp(0);
        return releasedUp;
    })) << "the release never arrived";
    EXPECT_TRUE(Near(Input::mousePosition(), {260, 240}));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    RunUntil([] { return false; }, 0.1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));

    EXPECT_EQ(downFrames, 1);
    EXPECT_EQ(upFrames, 1);
    EXPECT_GE(movedFrames, 1);
    EXPECT_GE(heldFrames, 6);
    WindowEvents::RemoveListener(watch);
}

}  // namespace
