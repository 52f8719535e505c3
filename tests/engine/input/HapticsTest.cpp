/*
 * Checks that haptic taps go through the on/off switch to the installed backend, and that the SDL
 * backend turns them into controller rumble. The SDL part needs no hardware, because it attaches a
 * virtual controller whose callback records the requested motor strengths.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/HapticsSdl.hpp"
#include "engine/platform/Haptics.hpp"
#include "support/RecordingHaptics.hpp"

using namespace engine;
using Tap = Haptics::Tap;

namespace {

TEST(Haptics, TapsReachTheBackendInOrderOnlyWhileSwitchedOn) {
    auto rec = testing_support::RecordingHaptics::Install();
    Haptics::Light();
    Haptics::Heavy();
    // Taps made while switched off are dropped, not saved up: only the Medium after switching on
    // again is recorded.
    Haptics::set_enabled(false);
    Haptics::Medium();
    Haptics::Heavy();
    Haptics::set_enabled(true);
    Haptics::Medium();
    EXPECT_EQ(rec->taps, (std::vector<Tap>{Tap::Light, Tap::Heavy, Tap::Medium}));
    Haptics::SetBackend(nullptr);
    Haptics::Heavy();  // no backend: nothing to do, nothing breaks
    EXPECT_EQ(rec->taps.size(), 3u);
    // The switch and the backend are global, so they are put back for whichever test runs next.
    Haptics::ResetForTests();
}

TEST(ControllerHaptics, HeadlessWithoutAWindowItTouchesNoDevice) {
    // The check only means something while SDL video is not running, so the test stops if it is.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    ControllerHaptics h;
    h.Play(Tap::Heavy);
    EXPECT_FALSE(h.connected());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

// A virtual game controller records the rumble each tap asks for.
struct Rumble {
    Uint16 low, high;
};
// Global because SDL takes the rumble callback as a plain function pointer, and only a lambda
// without captures converts to one.
std::vector<Rumble> g_rumbles;

TEST(ControllerHaptics, EachTapRumblesTheConnectedControllerHarderThanTheLastKind) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    desc.Rumble = [](void*, Uint16 low, Uint16 high) {
        if (low || high) g_rumbles.push_back({low, high});  // closing the pad stops its motors: (0, 0)
        return 0;
    };
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    g_rumbles.clear();
    {
        // The inner scope destroys the backend, and so closes the pad, before the counts are
        // checked and the device is detached.
        ControllerHaptics h;
        for (Tap t : {Tap::Light, Tap::Medium, Tap::Heavy})
            h.Play(t);
        EXPECT_TRUE(h.connected());
    }
    ASSERT_EQ(g_rumbles.size(), 3u);
    for (size_t i = 1; i < g_rumbles.size(); ++i) {
        EXPECT_GT(g_rumbles[i].low, g_rumbles[i - 1].low) << i;
        EXPECT_GT(g_rumbles[i].high, g_rumbles[i - 1].high) << i;
    }
    EXPECT_EQ(g_rumbles[2].low, 65535);

    SDL_JoystickDetachVirtual(index);
    ControllerHaptics after;
    after.Play(Tap::Light);  // unplugged: nothing is open, nothing rumbles
    EXPECT_FALSE(after.connected());
    EXPECT_EQ(g_rumbles.size(), 3u);
    // Balances the init at the top, so the subsystem does not stay up for a test that expects it
    // off.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
