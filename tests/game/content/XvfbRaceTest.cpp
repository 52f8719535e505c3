// A real window under a throwaway X server: keys sent by xdotool start a race, steer the boat both
// ways, and Escape opens the pause menu. Runs only as its own ctest entry (test_game_content_xvfb).
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "XvfbGameFixture.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/render/WindowDriver.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "game/race/Boat.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIKeyboard.hpp"
#include "game/ui/UIManager.hpp"

using namespace engine;
using HC::Core::User;

namespace {

using xvfb_test::kHeight;
using xvfb_test::kWidth;

class XvfbRace : public xvfb_test::XvfbGameTest {
protected:
    void SetUp() override { OpenGame("test_game_content_xvfb"); }
    // Frames until `done` holds after one, for at most `seconds` of wall time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            window_.RunFrame(1.0 / 60.0);
            if (done()) return true;
        }
        return false;
    }
    static Boat* boat() { return dynamic_cast<Boat*>(HC::Core::Player::user.get()); }
};

}  // namespace

TEST_F(XvfbRace, ArrowKeysSteerAndEscapePauses) {
    ASSERT_TRUE(RunUntil([] { return UIKeyboard::TopScreenWithButton() != nullptr; })) << "no start screen";
    // With no window manager the keyboard follows the pointer: put it over the window.
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(SDL_GetWindowFromID(GraphicsContext::windowId()), &wx, &wy);
    Xdotool("mousemove " + std::to_string(wx + kWidth / 2) + " " + std::to_string(wy + kHeight / 4));
    Xdotool("key space");
    ASSERT_TRUE(RunUntil([] { return User::instance && User::instance->gameIsRunning; }))
        << "Space did not play";
    ASSERT_TRUE(boat());

    Xdotool("keydown Right");
    EXPECT_TRUE(RunUntil([] { return boat()->horizontalValue > 0.5f; })) << "Right did not steer right";
    Xdotool("keyup Right");
    Xdotool("keydown Left");
    EXPECT_TRUE(RunUntil([] { return boat()->horizontalValue < -0.5f; })) << "Left did not steer left";
    Xdotool("keyup Left");
    const float z = boat()->transform()->position().z;
    EXPECT_TRUE(RunUntil([&] { return boat()->transform()->position().z > z + 5; })) << "the boat stopped";

    Xdotool("key Escape");
    auto* home = UIManager::GetModule<UIHome>();
    ASSERT_TRUE(home);
    EXPECT_TRUE(RunUntil([&] { return home->gameObject()->activeSelf() && !User::instance->gameIsRunning; }))
        << "Escape did not open the pause menu";
}

// The window resized to a landscape shape: the picture keeps the phone's shape between black bars,
// a click on Play lands on Play through the bars, and F11 takes the window to full screen and back.
TEST_F(XvfbRace, ALetterboxedWindowStillPlaysAndF11GoesFullScreen) {
    ASSERT_TRUE(RunUntil([] { return UIKeyboard::TopScreenWithButton() != nullptr; })) << "no start screen";
    SDL_Window* window = SDL_GetWindowFromID(GraphicsContext::windowId());
    SDL_SetWindowSize(window, 900, 500);
    ASSERT_TRUE(RunUntil([] { return Screen::height() == 500; })) << "the resize never arrived";
    EXPECT_EQ(Screen::width(), 281);
    EXPECT_EQ(Screen::pictureX(), 309);
    // Play, on the picture (its centre in picture pixels), in window points past the left bar.
    auto* start = UIManager::GetModule<HC::Core::UIStart>();
    ASSERT_TRUE(start && start->callToAction);
    const Vector3 play = start->callToAction->transform()->position();
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    const int px = wx + Screen::pictureX() + static_cast<int>(play.x);
    const int py = wy + Screen::height() - static_cast<int>(play.y);
    Xdotool("mousemove " + std::to_string(px) + " " + std::to_string(py) + " click 1");
    EXPECT_TRUE(RunUntil([] { return User::instance && User::instance->gameIsRunning; }))
        << "the click on Play missed";

    Xdotool("key F11");
    EXPECT_TRUE(RunUntil([window] {
        return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    })) << "F11 did not go full screen";
    Xdotool("key F11");
    EXPECT_TRUE(RunUntil([window] {
        return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    })) << "F11 did not come back";
}
