// frameshots: every frame of a moment where one picture is not enough, for finding a flash by eye. It
// prints each frame's mean brightness (0 black, 255 white) and how much of it is near black, and saves
// every other frame as a PNG: the boot (loading screen into the game scene) and a revive bought with a
// video (the offer, the video screen, back in the race). Offscreen, 720x1280.
//
//   SDL_VIDEODRIVER=offscreen frameshots boot|revive OUTDIR
#include <cstdio>
#include <string>
#include <vector>

#include "../common/OffscreenShots.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/SystemServices.hpp"
#include "engine/render/Graphics.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/User.hpp"
#include "game/race/Boat.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIReviveScreen.hpp"

using namespace engine;

namespace {

int frameNo = 0;

// One frame, its brightness on stdout and, every other frame, its picture.
void Frame(const std::string& dir, const char* tag) {
    AppLoop::Frame(tools::kShotFrame);
    std::vector<Color32> px;
    int w = 0, h = 0;
    double sum = 0;
    size_t dark = 0;
    if (Graphics::ReadScreenPixels(px, w, h) && !px.empty()) {
        for (const Color32& c : px) {
            const double l = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
            sum += l;
            if (l < 20) ++dark;
        }
        sum /= static_cast<double>(px.size());
    }
    std::printf("%s frame %4d  t %6.3f  mean %6.1f  near-black %5.1f%%\n", tag, frameNo, Time::time(), sum,
                px.empty() ? 0.0 : 100.0 * static_cast<double>(dark) / static_cast<double>(px.size()));
    if (frameNo % 2 == 0) {
        char name[64];
        std::snprintf(name, sizeof name, "%s-%04d.png", tag, frameNo);
        Graphics::SaveScreenshot(dir + "/" + name);
    }
    ++frameNo;
}

void Frames(const std::string& dir, const char* tag, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / tools::kShotFrame + 0.5); ++i)
        Frame(dir, tag);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: frameshots boot|revive OUTDIR\n");
        return 2;
    }
    const std::string what = argv[1], dir = argv[2];
    if (what != "boot" && what != "revive") {
        std::fprintf(stderr, "frameshots: no moment named %s (boot, revive)\n", what.c_str());
        return 2;
    }
    Random::PinSeeds(5u);
    Audio::UseSilent();
    if (!tools::StartOffscreenShots("frameshots", dir)) return 1;
    SystemServices::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    ScriptedInput::Install(ScriptedInput::Device::TouchScreen);
    if (what == "revive") {
        AdBehaviour ads;
        ads.fillRate = 1;
        ads.videoLength = 1.0f;
        AdMediation::SetBehaviour(ads);
    }
    RegisterGameScenes();
    SceneManager::LoadSceneImmediate(0);
    auto session = [] { return HC::Core::User::instance.get(); };
    if (what == "boot") {
        Frames(dir, "boot", 6);
        tools::EndOffscreenShots();
        return 0;
    }
    if (!tools::RunUntil([&] { return session() && session()->dataLoaded && UIManager::instance; }, 20)) {
        std::fprintf(stderr, "frameshots: the game scene never came up\n");
        return 1;
    }
    tools::RunFor(1.5);
    session()->RunGame();
    tools::RunFor(4);
    if (auto* boat = dynamic_cast<Boat*>(HC::Core::Player::user.get())) boat->Dead();
    auto* revive = UIManager::GetModule<UIReviveScreen>();
    tools::RunUntil([&] { return revive && revive->OpenFor() >= 1.5f; }, 10);
    if (!revive) return 1;
    revive->Revive_Watch();
    Frames(dir, "revive", 10);
    tools::EndOffscreenShots();
    return 0;
}
