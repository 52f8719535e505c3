#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/platform/AnalyticsSdk.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/builders/SkinModels.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/race/Boat.hpp"
#include "game/race/BoatLook.hpp"
#include "game/race/GameManager.hpp"
#include "game/ui/ShopCatalogue.hpp"
#include "game/ui/ShopScreen.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIShop.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;
using namespace HC::Core;

TEST(ShopCatalogueTest, TheShippedCatalogueSellsModelsOfOursInEveryCategory) {
    const ShopCatalogue& catalogue = ShopCatalogue::Shipped();
    ASSERT_GE(catalogue.categories.size(), 3u);
    size_t skins = 0;
    std::set<std::string> hulls, helmets;
    for (const ShopCategory& c : catalogue.categories) {
        bool hasDefault = false;
        for (const ShopPage& page : c.pages)
            for (const auto& item : page.items) {
                ++skins;
                hasDefault = hasDefault || item->selectedByDefault;
                ASSERT_TRUE(item->skinPrefab) << item->name;
                ASSERT_TRUE(item->unlockedIcon && item->lockedIcon) << item->name;
                const SkinLook* look = catalogue.Look(item->name);
                ASSERT_NE(look, nullptr) << item->name;
                if (look->part == SkinLook::Part::Hull) hulls.insert(look->shape);
                if (look->part == SkinLook::Part::Helmet) helmets.insert(look->shape);
            }
        EXPECT_TRUE(hasDefault) << c.categoryName;
    }
    EXPECT_GE(skins, 24u);
    EXPECT_GE(hulls.size(), 6u);
    EXPECT_GE(helmets.size(), 6u);
}

TEST(ShopCatalogueTest, ABadEntryIsReportedWithItsFieldAndTheRestLoads) {
    const char* text = R"({"categories": [
      {"name": "Boats", "part": "hull", "pages": [{"prices": [0, -5], "items": [
        {"name": "Raft", "default": true, "model": {"shape": "raft", "main": "#112233"}},
        {"name": "Bad,Name", "model": {"shape": "raft", "main": "#112233"}},
        {"name": "Raft", "model": {"shape": "raft", "main": "#112233"}},
        {"name": "Rocket", "model": {"shape": "rocket", "main": "#112233"}},
        {"name": "Both", "video": 2, "level": 3, "model": {"shape": "log", "main": "#112233"}}]}]},
      {"name": "Suits", "part": "suit", "pages": [{"prices": [0], "items": [
        {"name": "Plain", "model": {"main": "#FFFFFF"}}]}]},
      {"name": "Hats", "part": "hat", "pages": []}]})";
    DataErrors errors;
    auto data = DataReader::FromString(text, "shop.json");
    ASSERT_TRUE(data);
    ShopCatalogue c = ShopCatalogue::Read(data->WithErrors(errors));
    ASSERT_EQ(c.categories.size(), 2u);
    const auto& items = c.categories[0].pages[0].items;
    ASSERT_EQ(items.size(), 2u);  // Raft and Both
    EXPECT_EQ(items[1]->name, "Both");
    EXPECT_FALSE(items[1]->onlyForVideo || items[1]->onlyForPassedLevel);
    EXPECT_EQ(c.categories[0].pages[0].price, (std::vector<int>{0, 0}));
    // A category with no default gets its first item as the default.
    EXPECT_TRUE(c.categories[1].pages[0].items[0]->selectedByDefault);
    auto mentions = [&](const std::string& field) {
        for (const std::string& e : errors)
            if (e.find("shop.json") != std::string::npos && e.find(field) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("categories[0].pages[0].prices[1]"));
    EXPECT_TRUE(mentions("categories[0].pages[0].items[1].name"));
    EXPECT_TRUE(mentions("categories[0].pages[0].items[2].name"));
    EXPECT_TRUE(mentions("categories[0].pages[0].items[3].model.shape"));
    EXPECT_TRUE(mentions("categories[0].pages[0].items[4]"));
    EXPECT_TRUE(mentions("categories[1].pages"));
    EXPECT_TRUE(mentions("categories[2].part"));
}

namespace {

class ShopSessionTest : public testing_support::GameScenesTest {
protected:
    HeadlessDriver driver;

    // From the boot screen to the start screen of the game scene, as a fresh start of the game.
    UIStart* BootToStart() {
        User::gameLoaded = false;
        SceneManager::LoadSceneImmediate(0);
        driver.RunUntil([] { return testing_support::ShownStartScreen() != nullptr; }, 60 * 60);
        UIStart* start = testing_support::ShownStartScreen();
        driver.Run(30);
        return start;
    }
    static ui::Button* Named(Component* under, const std::string& name) {
        for (ui::Button* b : under->GetComponentsInChildren<ui::Button>(true))
            if (b->gameObject()->name == name) return b;
        return nullptr;
    }
    static Boat* PlayerBoat() {
        for (Boat* b : FindObjectsOfType<Boat>())
            if (!b->isBot) return b;
        return nullptr;
    }
    static std::shared_ptr<Mesh> HullOf(Boat* b) {
        auto* skin = b->look->curBoat->GetComponent<SkinnedMeshRenderer>();
        return skin ? skin->sharedMesh() : nullptr;
    }
};

}  // namespace

// A player earns coins, opens the shop from the start screen, buys a boat with coins and one with a
// video from the stand-in ad service, wears it, leaves and races in it; after a restart the game
// still knows what they own and wear.
TEST_F(ShopSessionTest, BuyWearAndRaceInASkinThatSurvivesARestart) {
    UIStart* start = BootToStart();
    ASSERT_TRUE(start);
    AdBehaviour quick;
    quick.videoLength = 1.0f;
    AdMediation::SetBehaviour(quick);
    UserData::instance->AddMoneys(500, MoneyType::MainCurrency, 0);

    ui::Button* open = Named(start, "Shop");
    ASSERT_TRUE(open);
    open->Press();
    driver.Run(40);
    UIShop* shop = UIManager::GetModule<UIShop>();
    ASSERT_TRUE(shop && shop->gameObject()->activeSelf());
    EXPECT_EQ(shop->currentCategory(), 0);

    // Coins: the lightest boat of the first page, at the page's second price.
    const int price = shop->GetActualPage()->GetActualPrice();
    shop->Bound().buyButton->button->Press();
    driver.RunUntil([&] { return !shop->isRunning(); }, 600);
    EXPECT_EQ(UserData::instance->GetMoneys(false, MoneyType::MainCurrency), 500 - price);
    UIShopItem* bought = shop->State().SelectedItem(0);
    ASSERT_TRUE(bought);
    EXPECT_EQ(bought->name, "Sky Canoe");

    // A video: the stand-in plays its "video", then the next lightest boat is unlocked for free.
    const int coins = UserData::instance->GetMoneys(false, MoneyType::MainCurrency);
    shop->Bound().videoSkinButton->button->Press();
    driver.RunUntil([&] { return shop->isRunning(); }, 600);
    driver.RunUntil([&] { return !shop->isRunning(); }, 600);
    EXPECT_EQ(UserData::instance->GetMoneys(false, MoneyType::MainCurrency), coins);
    ASSERT_TRUE(shop->GetItemSlot("Speedster"));
    EXPECT_TRUE(shop->GetItemSlot("Speedster")->item->unlocked);
    EXPECT_EQ(shop->State().SelectedItem(0)->name, "Speedster");

    // Wear the coin boat again (a touch on its slot), and leave.
    ui::PointerEventData touch;
    shop->GetItemSlot("Sky Canoe")->OnPointerDown(touch);
    EXPECT_EQ(shop->State().SelectedItem(0)->name, "Sky Canoe");
    shop->Bound().exitButton->Press();
    EXPECT_FALSE(shop->gameObject()->activeSelf());

    // The race: the player's boat carries the skin; no bot wears any of the player's skins.
    Named(start, "Play")->Press();
    driver.RunUntil([] { return User::instance && User::instance->gameIsRunning; }, 600);
    driver.Run(60);
    Boat* me = PlayerBoat();
    ASSERT_TRUE(me);
    const std::vector<std::string> worn = ShopScreen::WornSkins();
    ASSERT_EQ(worn.size(), 3u);
    EXPECT_EQ(worn[0], "Sky Canoe");
    EXPECT_EQ(worn[1], "Classic");
    EXPECT_EQ(worn[2], "Navy Dome");
    EXPECT_EQ(HullOf(me), SkinModels::HullMesh("canoe"));
    for (Boat* b : FindObjectsOfType<Boat>()) {
        if (!b->isBot) continue;
        EXPECT_NE(HullOf(b), HullOf(me)) << b->gameObject()->name;
        for (const auto& m : b->look->curBoat->GetComponent<SkinnedMeshRenderer>()->sharedMaterials())
            EXPECT_NE(m->name.rfind("Skin ", 0), 0u) << b->gameObject()->name << " wears " << m->name;
    }
    EXPECT_EQ(PlayerPrefs::GetString("SelectedShopSkin_Boats", ""), "Sky Canoe");

    // A fresh start of the game: owned, selected and worn again.
    SceneManager::UnloadAll();
    Tweens::Reset();
    start = BootToStart();
    shop = UIManager::GetModule<UIShop>();
    ASSERT_TRUE(shop);
    EXPECT_TRUE(shop->GetItemSlot("Sky Canoe")->item->unlocked);
    EXPECT_TRUE(shop->GetItemSlot("Speedster")->item->unlocked);
    EXPECT_EQ(shop->State().SelectedItem(0)->name, "Sky Canoe");
    ASSERT_TRUE(PlayerBoat());
    EXPECT_EQ(HullOf(PlayerBoat()), SkinModels::HullMesh("canoe"));
}

// The screen's states as a player meets them: dots and arrows, the pages that sell nothing, the offer
// of a previewed video item, touches on locked and selected slots, and the buy button at the price.
TEST_F(ShopSessionTest, TheScreenShowsWhatEachPageAndTouchOffers) {
    UIStart* start = BootToStart();
    ASSERT_TRUE(start);
    UserData::instance->AddMoneys(99, MoneyType::MainCurrency, 0);  // the first boat costs 100
    Named(start, "Shop")->Press();
    driver.Run(40);
    UIShop* shop = UIManager::GetModule<UIShop>();
    ASSERT_TRUE(shop);
    ASSERT_EQ(shop->State().categories()[static_cast<size_t>(shop->currentCategory())].pages.size(), 3u);
    for (size_t i = 0; i < shop->Bound().toggles.size(); ++i) {
        EXPECT_EQ(shop->Bound().toggles[i]->gameObject()->activeSelf(), i < 3) << i;
        EXPECT_EQ(shop->Bound().toggles[i]->isOn(), i == 0) << i;
    }
    EXPECT_FALSE(shop->Bound().leftPageArrow->interactable);
    EXPECT_TRUE(shop->Bound().rightPageArrow->interactable);
    // One coin short: the buy button rests, the video offer calls; exactly the price buys.
    EXPECT_FALSE(shop->Bound().buyButton->button->interactable);
    EXPECT_TRUE(shop->Bound().videoSkinButton->isPlaying);
    UserData::instance->AddMoneys(1, MoneyType::MainCurrency, 0);
    shop->UpdateButtons();
    EXPECT_TRUE(shop->Bound().buyButton->button->interactable);

    // A touch on a locked coin boat does nothing.
    ui::PointerEventData touch;
    shop->GetItemSlot("Lifebuoy")->OnPointerDown(touch);
    EXPECT_EQ(shop->State().SelectedItem(0)->name, "Navy Raft");
    EXPECT_FALSE(shop->GetItemSlot("Lifebuoy")->selected);

    // The epic page: no buy buttons, the message instead, and no arrow onwards.
    shop->NextPage();
    driver.Run(30);
    shop->NextPage();
    driver.Run(40);
    EXPECT_EQ(shop->currentPage(), 2);
    EXPECT_FALSE(shop->Bound().rightPageArrow->interactable);
    EXPECT_TRUE(shop->Bound().leftPageArrow->interactable);
    EXPECT_NEAR(shop->Bound().lockedText->color.a, 1, 1e-3);
    EXPECT_NEAR(shop->Bound().buttonGroup->alpha, 0, 1e-3);
    EXPECT_FALSE(shop->Bound().buttonGroup->interactable);

    // A locked video boat: previewed with its offer; touched again, the earlier preview comes back.
    UIShopSlot* shark = shop->GetItemSlot("Great Shark");
    shark->OnPointerDown(touch);
    driver.Run(30);
    EXPECT_EQ(shop->currentPreviewSlot(), shark);
    EXPECT_TRUE(shop->IsCustomButtonShown());
    EXPECT_TRUE(shop->Bound().customEventButton->gameObject()->activeSelf());
    shark->OnPointerDown(touch);
    driver.Run(30);
    EXPECT_FALSE(shop->IsCustomButtonShown());
    EXPECT_FALSE(shop->Bound().customEventButton->gameObject()->activeSelf());
    EXPECT_EQ(shop->currentPreviewSlot(), shop->GetItemSlot("Navy Raft"));
    EXPECT_EQ(shop->State().SelectedItem(0)->name, "Navy Raft");  // a preview is not a choice

    // Touching the boat already worn leaves the shop.
    shop->GetItemSlot("Navy Raft")->OnPointerDown(touch);
    EXPECT_FALSE(shop->gameObject()->activeSelf());
}

// A prize unlocked without being worn is kept by the game's next save, not only by the shop's own.
TEST_F(ShopSessionTest, AnUnlockThatSelectsNothingIsKeptByTheNextSave) {
    ASSERT_TRUE(BootToStart());
    UIShop* shop = UIManager::GetModule<UIShop>();
    ASSERT_TRUE(shop);
    shop->BuyInstant("Viking", false, "random_ads");
    EXPECT_EQ(PlayerPrefs::GetString("ShopData_Helmets", ""), "Navy Dome,");
    User::instance->SaveData();
    EXPECT_EQ(PlayerPrefs::GetString("ShopData_Helmets", ""), "Navy Dome,Viking,");
    EXPECT_EQ(PlayerPrefs::GetString("SelectedShopSkin_Helmets", ""), "Navy Dome");
}
