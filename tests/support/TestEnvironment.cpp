// Compiled into every test program: the environment the tests expect, unless the caller set it already
// (no sound device, and the assets folder of this source tree).
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("FLUME_ASSETS", FLUME_SOURCE_ASSETS, 0);
    }
} g_testEnvironment;
}  // namespace
