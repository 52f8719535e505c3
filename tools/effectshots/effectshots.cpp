// effectshots: pictures of the race's graphics effects from one autopilot race, for checking them by
// eye: the blurred race behind the pause menu (opened a few seconds in, then resumed), the rider
// bursting into voxels (once the pause picture is taken, the nearest rival is put on course for the
// next deadly block with the player just behind it), the streak behind the player's boat in flight,
// and the finish or failure screen the autopilot saves over the blurred race.
//
//   SDL_VIDEODRIVER=offscreen effectshots "Stages/Stage 6" 1 docs/screenshots/
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "game/core/User.hpp"
#include "game/drive/Autopilot.hpp"
#include "game/graphics/SlideMarks.hpp"
#include "game/race/Boat.hpp"
#include "game/race/BoatLook.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"

using namespace engine;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: effectshots LEVEL SEED OUTDIR\n");
        return 2;
    }
    const std::string level = argv[1], dir = argv[3];
    std::filesystem::create_directories(dir);
    const std::string data = (std::filesystem::temp_directory_path() / "effectshots").string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    PlayerPrefs::Open(data + "/prefs.db");
    Screen::SetSize(720, 1280);
    std::string error;
    if (!GraphicsContext::Create(GraphicsContext::Options::Offscreen(720, 1280), &error)) {
        std::fprintf(stderr, "effectshots: cannot render offscreen: %s\n", error.c_str());
        return 1;
    }
    AutopilotOptions o;
    o.seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    o.level = level;
    o.screenshotDir = dir;
    int running = 0, paused = -1;
    bool pauseShot = false, aimed = false;
    int sinceBurst = -1, burstShots = 0, airborne = 0;
    bool trailShot = false;
    int decalShots = 0, sinceMark = -1, marksSeen = 0;
    o.onFrame = [&](int) {
        auto* me = dynamic_cast<Boat*>(HC::Core::Player::user.get());
        if (sinceBurst >= 0 && ++sinceBurst % 5 == 0 && burstShots < 4)
            Graphics::SaveScreenshot(dir + "/voxel-burst-" + std::to_string(++burstShots) + ".png");
        // A mark left on the slide by a boat just ahead of the player, once the player comes up to it.
        if (me && !me->isDead() && decalShots < 2) {
            int marks = 0;
            for (Boat* b : FindObjectsOfType<Boat>())
                if (auto* m = b->GetComponent<SlideMarks>()) {
                    const float ahead = b->transform()->position().z - me->transform()->position().z;
                    if (ahead > 4 && ahead < 30) marks += m->marks;
                }
            if (marks > marksSeen && sinceMark < 0) sinceMark = 0;
            marksSeen = std::max(marksSeen, marks);
            if (sinceMark >= 0 && ++sinceMark == 20) {
                Graphics::SaveScreenshot(dir + "/decal-slide-" + std::to_string(++decalShots) + ".png");
                sinceMark = -1;
            }
        }
        // The streak behind the player's boat well into a flight.
        if (me && !me->isDead() && !trailShot) {
            airborne = me->_isGrounded ? 0 : airborne + 1;
            if (airborne == 40) trailShot = Graphics::SaveScreenshot(dir + "/flight-trail.png");
        }
        // After the pause picture: put the nearest rival ahead of the player on course for the next deadly
        // block, so the player's camera sees its rider burst.
        if (pauseShot && !aimed && me && !me->isDead()) {
            const Vector3 at = me->transform()->position();
            engine::Collider* next = nullptr;
            for (engine::Collider* c : FindObjectsOfType<engine::Collider>())
                if (c->gameObject()->layer() == 18 && c->transform()->position().z > at.z + 30 &&
                    (!next || c->transform()->position().z < next->transform()->position().z))
                    next = c;
            Boat* rival = nullptr;
            for (Boat* b : FindObjectsOfType<Boat>())
                if (b != me && !b->isDead() && b->rg &&
                    (!rival || (b->transform()->position() - at).magnitude() <
                                   (rival->transform()->position() - at).magnitude()))
                    rival = b;
            if (next && rival) {
                Transform* block = next->transform();
                rival->rg->set_position(block->position() - block->forward() * 5.0f + block->up() * 0.3f);
                me->rg->set_position(block->position() - block->forward() * 11.0f - block->right() * 2.6f +
                                     block->up() * 0.3f);
                aimed = true;
                rival->look->onDeadlyHit.Add([&](Vector3) { sinceBurst = 0; });
            }
        }
        HC::Core::User* session = HC::Core::User::instance.get();
        UIHome* home = UIManager::GetModule<UIHome>();
        if (!session || !home) return;
        if (paused < 0 && session->gameIsRunning && ++running == 240) {
            home->Show();
            paused = 0;
        } else if (paused >= 0 && !pauseShot && ++paused == 40) {
            pauseShot = Graphics::SaveScreenshot(dir + "/pause-blurred.png");
            home->ClickResume();
        }
    };
    AutopilotReport r = RunAutopilot(o);
    std::printf("%s\n", r.Summary().c_str());
    std::printf("effectshots: pause %s, burst %d pictures, trail %s\n", pauseShot ? "saved" : "not seen",
                burstShots, trailShot ? "saved" : "not seen");
    GraphicsContext::Destroy();
    PlayerPrefs::Close();
    return 0;
}
