// keyshots: offscreen pictures of the tools screen, the keys bar after a won race, the chest room in
// the middle of a visit and both gifts, opened in the real game scene through the game's entry points.
//
//   SDL_VIDEODRIVER=offscreen keyshots docs/screenshots/
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../common/OffscreenShots.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/ui/ToolScreens.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIChestRoom.hpp"
#include "game/ui/UIGift.hpp"
#include "game/ui/UIKeys.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIPopups.hpp"
#include "game/ui/UITools.hpp"

using namespace engine;

using tools::Shot;

// Loads the game scene once and then works through a table of steps, each holding an action
// (possibly empty), a time to let the game run and a file name. The scene is not reloaded between
// steps, so a step starts from the screens, unlocks and keys that earlier ones left behind, and
// moving one changes what later pictures show. Seeds, sound and ad behaviour are set before the
// scene loads. The exit status is 2 without an output directory, 1 when setup or a shot fails, and
// 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: keyshots OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    Random::PinSeeds(5u);
    Audio::UseSilent();
    AdBehaviour quick;
    // The ad video has to end inside the waits of the gift steps: of the 2.0 after WatchAD, 0.5
    // goes to the video and about 1.5 is left for the gift to open.
    quick.videoLength = 0.5f;
    AdMediation::SetBehaviour(quick);
    if (!tools::StartOffscreenShots("keyshots", dir)) return 1;
    RegisterGameScenes();
    SceneManager::LoadSceneImmediate(HC::Core::User::kGameSceneIndex);
    tools::RunFor(1.5);
    if (UserData* wallet = UserData::instance) wallet->AddMoneys(480, MoneyType::MainCurrency, 0);
    auto tools = [] { return UITools::Live(); };

    // The lambdas that capture by reference use the local tools, which stays valid because
    // RunShots finishes before main returns.
    const std::vector<Shot> shots = {
        {"tools-start.png", {}, 0.2f},
        {"tools.png",
         [&] {
             if (UITools* t = tools()) {
                 t->UnlockSkin("Sunset", true);
                 t->Show();
             }
         },
         1.0f},
        {"tools-skins.png",
         [&] {
             // Handlers that are null or have no tool info are skipped. With no tool named "Flag"
             // nothing opens, and the step still runs its time.
             if (UITools* t = tools())
                 for (const auto& h : t->toolsHandlers())
                     if (h && h->toolInfo() && h->toolInfo()->name == "Flag") t->ShowToolSkins(h.get());
         },
         1.0f},
        {"tools-worn.png",
         [&] {
             if (UITools* t = tools()) {
                 t->UnlockSkin("Ember", false);
                 // Ember is selected last, so it is the one worn when the panel hides.
                 t->SelectSkin("Sunset");
                 t->SelectSkin("Ember");
                 t->Hide();
             }
         },
         0.8f},
        {"",
         [] {
             if (auto* start = UIManager::GetModule<HC::Core::UIStart>()) start->Hide();
             if (HC::Core::User* u = HC::Core::User::instance.get()) u->RunGame();
         },
         4.0f},
        {"keys-after-race.png",
         [] {
             if (UIKeys* k = UIKeys::Live()) {
                 // Both keys are added before the win and accepted after it, so the order of these
                 // calls matters.
                 k->AddRaceKey();
                 k->AddRaceKey();
             }
             if (HC::Core::User* u = HC::Core::User::instance.get()) u->Win();
             ToolScreens::AcceptRaceKeys();
         },
         2.2f},
        {"chest-room.png",
         [] {
             if (UIKeys* k = UIKeys::Live()) k->Hide();
             ToolScreens::OpenChestRoom({});
         },
         2.0f},
        {"chest-room-mid.png",
         [] {
             if (UIChestRoom* r = UIChestRoom::Live()) {
                 std::vector<UIChest*> closed = r->ClosedChests();
                 // Index 4 needs at least five closed chests; with fewer, neither is opened. The
                 // local vector keeps both indices steady while the first chest opens.
                 if (closed.size() > 4) {
                     closed[1]->OpenChest();
                     closed[4]->OpenChest();
                 }
             }
         },
         2.6f},
        {"chest-room-prize.png",
         [] {
             if (UIChestRoom* r = UIChestRoom::Live()) {
                 // The attempt is set before the chest opens, so the opening already sees 2.
                 r->SetAttempt(2);
                 std::vector<UIChest*> closed = r->ClosedChests();
                 // Calling back() on an empty vector is undefined, hence the check.
                 if (!closed.empty()) closed.back()->OpenChest();
             }
         },
         2.3f},
        {"",
         [] {
             if (UIChestRoom* r = UIChestRoom::Live()) r->CloseChestRoom();
         },
         1.0f},
        {"gift-coins.png", [] { ToolScreens::OpenGift(false, {}); }, 1.2f},
        {"gift-coins-open.png",
         [] {
             if (auto* m = UIManager::instance.get())
                 if (auto* g = m->GetModuleDirect<UIGift>("UIGift")) g->WatchAD();
         },
         2.0f},
        {"", {}, 3.0f},
        {"", [] { ToolScreens::OpenGift(false, {}); }, 1.2f},
        {"gift-coins-burst.png",
         [] {
             // Same press as in the earlier gift step, but caught at 1.15 instead of 2.0, about
             // 0.65 after the video ends.
             if (auto* m = UIManager::instance.get())
                 if (auto* g = m->GetModuleDirect<UIGift>("UIGift")) g->WatchAD();
         },
         1.15f},
        {"", {}, 3.0f},
        {"popups-upgraded.png",
         [] {
             if (auto* p = UIManager::GetModule<HC::Core::UIPopups>()) {
                 p->PopupOneText("UPGRADED!");
                 p->ExplodeConfetti(0, "");
             }
         },
         0.45f},
        {"", {}, 2.0f},
        {"gift-exposed.png", [] { ToolScreens::OpenGift(true, {}); }, 1.2f},
        {"gift-exposed-open.png",
         [] {
             if (auto* g = UIManager::GetModule<UIExposedGift>()) g->WatchAD();
         },
         2.0f},
    };
    // The local variable tools doesn't get in the way here, since lookup of a name before ::
    // ignores variables.
    const int failed = tools::RunShots("keyshots", dir, shots);
    tools::EndOffscreenShots();
    // The count is reduced to 1 because many systems keep only the low eight bits of an exit
    // status, where 256 would read as success.
    return failed ? 1 : 0;
}
