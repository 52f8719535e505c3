#pragma once
// A small shop for the tests: a wallet, the effects layer, and a catalogue of two categories built in
// code, with bare page widgets (slots with their badges' texts, no pictures).
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/platform/AnalyticsSdk.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/core/UserData.hpp"
#include "game/services/ADManager.hpp"
#include "game/ui/UIEffects.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIShop.hpp"
#include "support/EngineFixture.hpp"

namespace shop_test {

using engine::GameObject;
using engine::ui::RectTransform;

// Short form of an item. Trailing fields can be left out, so a name and a kind are enough for a
// default item.
struct ItemSpec {
    const char* name;
    enum Kind { Default, Coin, Video, Level } kind = Coin;
    int required = 0;  // videos or level
    float weight = 0;
};

// Turns the kind into the item's flags, at most one of which is set; a coin item is the one with
// none.
inline std::shared_ptr<UIShopItem> MakeItem(const ItemSpec& spec) {
    auto item = std::make_shared<UIShopItem>();
    item->name = spec.name;
    item->weight = spec.weight;
    item->selectedByDefault = spec.kind == ItemSpec::Default;
    item->onlyForVideo = spec.kind == ItemSpec::Video;
    item->onlyForPassedLevel = spec.kind == ItemSpec::Level;
    // The requirement goes to the field its kind uses. For other kinds it is ignored and the
    // item's own defaults stay.
    if (spec.kind == ItemSpec::Video) item->requiredWatchedVideos = spec.required;
    if (spec.kind == ItemSpec::Level) item->requiredLevelToPass = spec.required;
    return item;
}

inline ShopPage MakePage(std::vector<ItemSpec> items, std::vector<int> prices,
                         ShopPage::ButtonsType type = ShopPage::ButtonsType::FreeSkinAD) {
    ShopPage page;
    for (const ItemSpec& spec : items)
        page.items.push_back(MakeItem(spec));
    page.price = std::move(prices);
    page.buttonsType = type;
    return page;
}

// A page widget of `slots` bare slots (one more than asked, to have a hidden one).
inline UIShopPage* BarePage(engine::Transform* strip, int slots) {
    GameObject* go = GameObject::Create<RectTransform>("Page", strip);
    go->transformAs<RectTransform>()->set_sizeDelta({900, 900});
    auto* page = go->AddComponent<UIShopPage>();
    // The <= makes the spare slot, so asking for 5 builds 6.
    for (int i = 0; i <= slots; ++i) {
        GameObject* s = GameObject::Create<RectTransform>("Slot", go->transform());
        auto* slot = s->AddComponent<UIShopSlot>();
        // One badge object carries both the group that shows or hides it and its text.
        GameObject* badge = GameObject::Create<RectTransform>("Videos", s->transform());
        slot->videoFlagGroup = badge->AddComponent<engine::ui::CanvasGroup>();
        slot->videosText = badge->AddComponent<engine::ui::Text>();
        GameObject* level = GameObject::Create<RectTransform>("Level", s->transform());
        slot->levelRequiredGroup = level->AddComponent<engine::ui::CanvasGroup>();
        slot->levelRequiredText = level->AddComponent<engine::ui::Text>();
        page->slots.push_back(slot);
    }
    return page;
}

class ShopTest : public testing_support::EmptyStoreTest {
protected:
    // These three stay null until MakeShop has run, and Restart replaces them, so a test must not
    // keep old copies across a restart.
    UserData* wallet = nullptr;
    UIShop* shop = nullptr;
    GameObject* canvasGo = nullptr;

    // Boats: page 0 sells coin items (prices 50, 80, 120) beside a video and a level item; page 1 is
    // an epic page of video and level items. Suits: one page of a default and two coin items.
    static std::vector<ShopCategory> Catalogue() {
        using K = ItemSpec;
        ShopCategory boats;
        boats.categoryName = "Boats";
        boats.pages.push_back(MakePage({{"Raft", K::Default},
                                        {"Dart", K::Coin, 0, 5},
                                        {"Duck", K::Coin, 0, 1},
                                        {"Gold", K::Video, 3},
                                        {"Star", K::Level, 5}},
                                       {50, 80, 120}));
        boats.pages.push_back(
            MakePage({{"Epic", K::Video, 2}, {"Crown", K::Level, 10}}, {300}, ShopPage::ButtonsType::Hidden));
        ShopCategory suits;
        suits.categoryName = "Suits";
        suits.pages.push_back(
            MakePage({{"Plain", K::Default}, {"Zebra", K::Coin, 0, 2}, {"Camo", K::Coin, 0, 2}}, {40, 60, 90},
                     ShopPage::ButtonsType::FreeMoneysAD));
        return {boats, suits};
    }

    // The scene: canvas with the registry, the effects layer, the wallet, the shop (inactive, as screens
    // start); then the shop loads at `stage`.
    UIShop* MakeShop(int stage = 1, int coins = 0) {
        canvasGo = GameObject::Create<RectTransform>("Canvas");
        canvasGo->AddComponent<engine::ui::Canvas>();
        auto* manager = canvasGo->AddComponent<UIManager>();
        GameObject::Create<RectTransform>("Effects", canvasGo->transform())->AddComponent<UIEffects>();
        wallet = GameObject::Create("Wallet")->AddComponent<UserData>();
        Frames(1);
        wallet->moneys = coins;
        GameObject* go = GameObject::Create<RectTransform>("UIShop", canvasGo->transform());
        go->SetActive(false);
        shop = go->AddComponent<UIShop>();
        shop->canvas = go->AddComponent<engine::ui::CanvasGroup>();
        shop->SetWallet(wallet);
        shop->SetCatalogue(Catalogue(), false);
        UIShop::Widgets widgets;
        widgets.pagesRect =
            GameObject::Create<RectTransform>("Pages", go->transform())->transformAs<RectTransform>();
        widgets.pagePrefab = BarePage;
        widgets.exitButton =
            GameObject::Create<RectTransform>("Exit", go->transform())->AddComponent<engine::ui::Button>();
        shop->Bind(std::move(widgets));
        manager->modules = {shop};
        shop->PreloadAllCategories(stage);
        return shop;
    }

    // Destroys the scene, keeping the store: what a restart does.
    UIShop* Restart(int stage = 1) {
        // Read before the unload, which destroys the wallet.
        int coins = wallet->moneys;
        engine::SceneManager::UnloadAll();
        engine::Tweens::Reset();
        return MakeShop(stage, coins);
    }

    UIShopSlot* Slot(const std::string& name) const { return shop->GetItemSlot(name); }
    // A name without a slot counts as not owned instead of dereferencing null.
    bool Owned(const std::string& name) const { return Slot(name) && Slot(name)->item->unlocked; }
    int Coins() const { return wallet->GetMoneys(false, MoneyType::MainCurrency); }
    // Gives one line per skin_unlock event, its parameter values joined by spaces in the order
    // they are stored; values "a" and "b" become "a b". Other events are skipped. A value that is
    // not a string makes std::get throw, which fails the test.
    static std::vector<std::string> SkinEvents() {
        std::vector<std::string> out;
        for (const auto& e : engine::Analytics::sessionEvents()) {
            if (e.name != "skin_unlock") continue;
            std::string line;
            for (const auto& [k, v] : e.params)
                line += (line.empty() ? "" : " ") + std::get<std::string>(v);
            out.push_back(line);
        }
        return out;
    }
};

}  // namespace shop_test
