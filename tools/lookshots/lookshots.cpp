// lookshots: pictures of one autopilot race for checking the look by eye. Besides the start, race
// and finish or failure screens that the autopilot saves, it catches the player's boat in the middle
// of a flight, boosted after landing and in a pack of rivals, and prints the frames per second of the
// rendered race.
//
//   SDL_VIDEODRIVER=offscreen lookshots "Stages/Stage 6" 1 docs/screenshots/
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "game/core/User.hpp"
#include "game/drive/Autopilot.hpp"
#include "game/race/Boat.hpp"

using namespace engine;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: lookshots LEVEL SEED OUTDIR\n");
        return 2;
    }
    const std::string level = argv[1], dir = argv[3];
    std::filesystem::create_directories(dir);
    const std::string data = (std::filesystem::temp_directory_path() / "lookshots").string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    PlayerPrefs::Open(data + "/prefs.db");
    Screen::SetSize(720, 1280);
    GraphicsContext::Options g;
    g.offscreen = true;
    g.visible = false;
    g.vsync = false;
    g.width = 720;
    g.height = 1280;
    std::string error;
    if (!GraphicsContext::Create(g, &error)) {
        std::fprintf(stderr, "lookshots: cannot render offscreen: %s\n", error.c_str());
        return 1;
    }
    AutopilotOptions o;
    o.seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    o.level = level;
    o.screenshotDir = dir;
    int airborne = 0, boosted = 0;
    bool flight = false, pack = false;
    o.onFrame = [&](int) {
        HC::Core::User* session = HC::Core::User::instance.get();
        auto* me = dynamic_cast<Boat*>(HC::Core::Player::user.get());
        if (!session || !session->gameIsRunning || !me || me->isDead()) return;
        airborne = me->_isGrounded ? 0 : airborne + 1;
        // Early, middle and late in the first long flight: the best moment depends on the ramp.
        if (!flight && (airborne == 20 || airborne == 45 || airborne == 70))
            Graphics::SaveScreenshot(dir + "/flight-" + std::to_string(airborne) + ".png");
        if (airborne == 70) flight = true;
        // The speed lines of the boost after a ramp landing.
        boosted = me->isBoosted ? boosted + 1 : 0;
        if (boosted == 25) Graphics::SaveScreenshot(dir + "/boost.png");
        if (pack) return;
        int near = 0;
        for (Boat* b : FindObjectsOfType<Boat>())
            if (b != me && !b->isDead() &&
                (b->transform()->position() - me->transform()->position()).magnitude() < 14 &&
                b->transform()->position().z > me->transform()->position().z)
                ++near;
        if (near >= 3 && me->transform()->position().z > 60)
            pack = Graphics::SaveScreenshot(dir + "/pack.png");
    };
    AutopilotReport r = RunAutopilot(o);
    std::printf("%s\n", r.Summary().c_str());
    std::printf("lookshots: %.1f frames per second rendered; flight %s, pack %s\n",
                r.wall_seconds > 0 ? r.frames / r.wall_seconds : 0.0, flight ? "saved" : "not seen",
                pack ? "saved" : "not seen");
    GraphicsContext::Destroy();
    PlayerPrefs::Close();
    return 0;
}
