// uishots: offscreen pictures of the reward screens in the real game scene, for checking them by eye.
// It boots the game scene as the game does, gives the player some coins, opens each screen through the
// same entry point the game uses and saves a picture after a chosen time.
//
//   SDL_VIDEODRIVER=offscreen uishots docs/screenshots/
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../common/OffscreenShots.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/ui/UICounterManager.hpp"
#include "game/ui/UIFortuneWheel.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIOfflineEarnings.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIRefusedPress.hpp"
#include "game/ui/UIRoulette.hpp"
#include "game/ui/UpgradesUI.hpp"

using namespace engine;

using tools::Shot;

// Drives one running game scene through a fixed table of shots, each pairing a picture name with
// an optional action and a wait. The entries share that scene, the wallet and the open screens, so
// their order matters: a screen opened by one entry stays up until a later one closes it. Entries
// with an empty name do the spinning, closing and restoring between pictures. The exit code is 2
// without an output folder, 1 when startup or a shot fails, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: uishots OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Seeds are pinned before the scene loads, so random draws made during loading are covered
    // too.
    Random::PinSeeds(5u);
    Audio::UseSilent();
    if (!tools::StartOffscreenShots("uishots", dir)) return 1;
    RegisterGameScenes();
    SceneManager::LoadSceneImmediate(HC::Core::User::kGameSceneIndex);
    tools::RunFor(1.5);
    if (UserData* wallet = UserData::instance) wallet->AddMoneys(480, MoneyType::MainCurrency, 0);

    // Building the table runs nothing. The actions capture nothing and look up their screen when
    // they run; where a lookup is guarded, a null result skips the call.
    const std::vector<Shot> shots = {
        {"upgrades.png",
         [] {
             if (auto* u = UIManager::GetModule<UpgradesUI>()) u->Show();
         },
         1.5f},
        // A tap on the top upgrade with too few coins: the button shakes and says so.
        {"upgrades-not-enough.png",
         [] {
             auto* u = UIManager::GetModule<UpgradesUI>();
             // Takes 400 of the 480 coins added at the start, leaving 80 of them. This happens
             // before the null check on the screen, so the 400 given back in the next entry
             // balances either way.
             if (UserData* wallet = UserData::instance) wallet->RemoveMoneys(400, MoneyType::MainCurrency, 0);
             if (!u) return;
             u->SetVideoOffers({});
             u->UpdateUpgradesAvailability();
             UIUpgradeSlot* top = u->widgets().slots[0].get();
             if (top && top->perfectButton && top->perfectButton->button)
                 if (auto* r = top->perfectButton->button->GetComponent<UIRefusedPress>()) r->Refuse();
         },
         0.15f},
        {"",
         [] {
             if (auto* u = UIManager::GetModule<UpgradesUI>()) u->Hide();
             if (UserData* wallet = UserData::instance) wallet->AddMoneys(400, MoneyType::MainCurrency, 0);
         },
         1.5f},
        {"wheel-spin.png",
         [] {
             if (auto* w = UIFortuneWheel::instance.get()) w->OpenWheelNotInstant();
         },
         1.0f},
        {"",
         [] {
             // The prize picture has no action of its own, so it comes 1.6 + 4.0 = 5.6 after this
             // call.
             if (auto* w = UIFortuneWheel::instance.get()) w->SpinWheel();
         },
         1.6f},
        {"wheel-prize.png", {}, 4.0f},
        {"",
         [] {
             if (auto* w = UIFortuneWheel::instance.get()) w->CloseWheel();
         },
         1.0f},
        {"roulette-box.png", [] { UIRoulette::Open(); }, 1.0f},
        {"roulette-reel.png",
         [] {
             // The reel is pictured 4.0 after this call and the prize a further 6.5 later, at
             // 10.5.
             if (auto* r = UIRoulette::instance.get()) r->SpinRoulete(7, 50);
         },
         4.0f},
        {"roulette-prize.png", {}, 6.5f},
        {"",
         [] {
             if (auto* r = UIRoulette::instance.get()) r->Close();
         },
         0.5f},
        // The lucky box's skin prize: the suit that the claim gives, by name of its kind.
        {"roulette-skin-prize.png",
         [] {
             UIRoulette* r = UIRoulette::instance.get();
             if (!r || !UIRoulette::Open()) return;
             const std::vector<Treasure>& prizes = r->options().treasures;
             // Finds the prize by exact name, so the list can be reordered. With a match at index
             // 3 the winner becomes 3; with several matches the last one wins, and with none the
             // earlier winner stays.
             for (size_t i = 0; i < prizes.size(); ++i)
                 if (prizes[i].name == "New Skin") r->SetWinner(static_cast<int>(i));
             // Shows the prize directly, with no spin in this entry.
             r->ShowTreasure();
         },
         1.5f},
        {"",
         [] {
             if (auto* r = UIRoulette::instance.get()) r->Close();
         },
         0.5f},
        {"offline-earnings.png",
         [] {
             if (auto* o = UIManager::GetModule<UIOfflineEarnings>()) o->OfflineEarnings(360);
         },
         1.0f},
        {"",
         [] {
             if (auto* o = UIManager::GetModule<UIOfflineEarnings>()) o->Give(false);
         },
         3.0f},
        {"start-timers.png",
         [] {
             if (auto* t = UIManager::GetModule<UICounterManager>()) t->RunTimer("Free Spin", 1325.0f);
         },
         1.0f},
    };
    // Shutdown runs before the result is returned, so failed shots still reach it.
    const int failed = tools::RunShots("uishots", dir, shots);
    tools::EndOffscreenShots();
    return failed ? 1 : 0;
}
