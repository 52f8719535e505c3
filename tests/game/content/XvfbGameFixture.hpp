#pragma once
// The race scene in a real window of 360 x 640 under a throwaway X server, driven from outside by
// xdotool as a player drives it. The tests on it run only as their own ctest entries, under xvfb-run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/input/Input.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/render/WindowDriver.hpp"
#include "support/GameSceneFixture.hpp"

namespace xvfb_test {

constexpr int kWidth = 360, kHeight = 640;

class XvfbGameTest : public ::testing::Test {
protected:
    // On a clean engine and an empty store: `prepare` (a save, the ads), then the window opens and the
    // race scene loads. Skips the test outside xvfb-run (`entry`: the ctest entry that runs it) or
    // without xdotool.
    void OpenGame(const std::string& entry, const std::function<void()>& prepare = {}) {
        if (!std::getenv("FLUME_XVFB_TEST")) GTEST_SKIP() << "runs only under xvfb-run: ctest -R " << entry;
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xdotool is not installed";
        testing_support::ResetGameScenes();
        if (prepare) prepare();
        engine::GraphicsContext::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.vsync = false;
        std::string error;
        ASSERT_TRUE(window_.Open(o, &error)) << error;
        engine::Input::SetBackend(nullptr);
        testing_support::LoadGameScene();
    }
    void TearDown() override {
        testing_support::ClearGameScenes();
        engine::Input::SetBackend(nullptr);
        window_.Close();
        engine::Screen::SetSize(720, 1280);
        testing_support::ResetEngine();
    }
    void Xdotool(const std::string& args) {
        ASSERT_EQ(std::system(("timeout 5 xdotool " + args).c_str()), 0) << "xdotool " << args;
    }

    engine::WindowDriver window_;
};

}  // namespace xvfb_test
