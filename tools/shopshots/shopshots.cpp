// shopshots: pictures of the skin shop as a player goes through it, for checking by eye: each
// category, a page of locked and owned slots after a coin buy, the epic page with a video item
// previewed, and the player's boat at the start line wearing what was bought.
//
//   SDL_VIDEODRIVER=offscreen shopshots docs/screenshots/
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "../common/OffscreenShots.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/ui/Button.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/UserData.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIRefusedPress.hpp"
#include "game/ui/UIShop.hpp"

using namespace engine;

namespace {

void Frames(int n) {
    for (int i = 0; i < n; ++i)
        AppLoop::Frame(1.0 / 60.0);
}

// Runs frames until `ready` holds (at most `limit`); false when it never did.
bool Until(const std::function<bool()>& ready, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
        if (ready()) return true;
        Frames(1);
    }
    return ready();
}

ui::Button* Named(Component* under, const std::string& name) {
    for (ui::Button* b : under->GetComponentsInChildren<ui::Button>())
        if (b->gameObject()->name == name) return b;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: shopshots OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!tools::StartOffscreenShots("shopshots", dir)) return 1;
    auto shot = [&](const std::string& name) {
        const std::string path = dir + "/" + name + ".png";
        std::printf("shopshots: %s %s\n", path.c_str(),
                    Graphics::SaveScreenshot(path) ? "written" : "FAILED");
    };
    RegisterGameScenes();
    SceneManager::LoadSceneImmediate(0);
    UIShop* shop = nullptr;
    HC::Core::UIStart* start = nullptr;
    if (!Until([&] {
            start = UIManager::GetModule<HC::Core::UIStart>();
            shop = UIManager::GetModule<UIShop>();
            return start && shop && start->gameObject()->activeSelf() && start->canvas->alpha >= 1;
        })) {
        std::fprintf(stderr, "shopshots: the start screen never showed\n");
        return 1;
    }
    Frames(30);
    UserData::instance->AddMoneys(1000, MoneyType::MainCurrency, 0.5f);
    Frames(40);
    shot("shop-start-button");

    Named(start, "Shop")->Press();
    Frames(60);
    shot("shop-boats");
    shop->Bound().buyButton->button->Press();
    Until([&] { return !shop->isRunning(); });
    Frames(90);
    shot("shop-bought");

    // A skin for a video from the stand-in ad service (its "video" plays, then pays).
    shop->Bound().videoSkinButton->button->Press();
    Until([&] { return shop->isRunning(); }, 900);
    Until([&] { return !shop->isRunning(); });
    Frames(30);

    shop->tabs()[1]->button->Press();
    Frames(50);
    shot("shop-suits");
    // The suits' buy pressed with too few coins: it shakes and says so.
    {
        const int have = UserData::instance->GetMoneys(false, MoneyType::MainCurrency);
        UserData::instance->RemoveMoneys(have, MoneyType::MainCurrency, 0);
        shop->UpdateButtons();
        Frames(20);
        if (auto* refusal = shop->Bound().buyButton->button->GetComponent<UIRefusedPress>())
            refusal->Refuse();
        Frames(9);
        shot("shop-not-enough");
        UserData::instance->AddMoneys(have, MoneyType::MainCurrency, 0);
        shop->UpdateButtons();
        Frames(90);
    }
    shop->tabs()[2]->button->Press();
    Frames(50);
    shot("shop-helmets");

    // The epic page of boats: video and level items, and a video item previewed with its offer.
    shop->tabs()[0]->button->Press();
    Frames(30);
    Named(shop, "Next Page")->Press();
    Frames(30);
    Named(shop, "Next Page")->Press();
    Frames(40);
    shot("shop-boats-epic");
    if (UIShopSlot* shark = shop->GetItemSlot("Great Shark")) {
        engine::ui::PointerEventData e;
        shark->OnPointerDown(e);
    }
    // Past the offer button's flash, which whitens it for a moment of every cycle.
    Frames(100);
    shot("shop-video-preview");

    // Back to the first page, wear the boat bought with coins, leave.
    Named(shop, "Previous Page")->Press();
    Frames(20);
    Named(shop, "Previous Page")->Press();
    Frames(30);
    for (UIShopSlot* slot : shop->GetPageSlots(0, 0))
        if (slot->item->unlocked && !slot->item->selectedByDefault) {
            engine::ui::PointerEventData e;
            slot->OnPointerDown(e);
            break;
        }
    Frames(30);
    shot("shop-selected");
    shop->Bound().exitButton->Press();
    Frames(30);
    shot("shop-start-line");

    AppLoop::Shutdown();
    SceneManager::UnloadAll();
    GraphicsContext::Destroy();
    PlayerPrefs::Close();
    return 0;
}
