// Every prize screen that gives a skin names what was won by its kind ("NEW BOAT", "NEW SUIT", "NEW
// HELMET") and shows that very skin's picture: the lucky wheel's boat and suit, the lucky box's skin and
// the new-boat bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ProgressScreens.hpp"
#include "game/ui/RewardScreens.hpp"
#include "game/ui/UIFortuneWheel.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIRoulette.hpp"
#include "game/ui/UIShop.hpp"
#include "game/ui/UISkinProgress.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

namespace {

// Wins a skin through each prize screen in the real game scene and compares what the screen showed
// with what the shop then counts as owned. The skin given is found by taking the owned skins of a
// category before and after the win. Each row of the table opens its screen, reads the title and
// picture while they are up, and closes it again, since all rows share one scene. The driver is
// public because those row functions reach it through a reference to this class.
class PrizeTitlesTest : public testing_support::GameScenesTest {
public:
    HeadlessDriver driver;

protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        testing_support::LoadGameScene();
        driver.Run(60);
    }
    static UIShop* Shop() { return UIManager::GetModule<UIShop>(); }
    // The skins of `category` that are owned.
    static std::vector<UIShopItem*> Owned(int category) {
        std::vector<UIShopItem*> out;
        for (UIShopSlot* slot : Shop()->GetCategorySlots(category, false))
            if (slot->item && slot->item->unlocked) out.push_back(slot->item.get());
        return out;
    }
};

// Copied out of the screen before it closes; the shared pointer keeps the sprite alive for the
// later comparison.
struct Won {
    std::string title;
    std::shared_ptr<ui::Sprite> picture;
};

struct Prize {
    const char* screen;
    int category;
    const char* title;
    std::function<Won(PrizeTitlesTest&)> win;
};

}  // namespace

TEST_F(PrizeTitlesTest, TheKindsOfTheShopAreNamedSingular) {
    EXPECT_EQ(NewSkinTitle(0), "NEW BOAT");
    EXPECT_EQ(NewSkinTitle(1), "NEW SUIT");
    EXPECT_EQ(NewSkinTitle(2), "NEW HELMET");
    // An index that is no known category falls back to the general title.
    EXPECT_EQ(NewSkinTitle(99), "NEW SKIN");
}

TEST_F(PrizeTitlesTest, EachSkinPrizeNamesItsKindAndShowsTheSkinWon) {
    // Keeps only the pointer to the name, which stays valid because the callers pass string
    // literals.
    auto wheel = [](const char* name) {
        return [name](PrizeTitlesTest& t) {
            UIFortuneWheel* w = UIFortuneWheel::instance.get();
            w->OpenWheelNotInstant();
            t.driver.Run(30);
            // The prize is built by hand and given directly, so the result does not hang on where
            // a spin stops.
            UIFortuneWheel::WheelTreasure prize;
            prize.treasureName = name;
            w->GiveTreasure(prize);
            t.driver.Run(10);
            const UIFortuneWheel::Widgets& card = w->widgets();
            Won won{card.treasureText ? card.treasureText->text : "",
                    card.treasureIcon ? card.treasureIcon->sprite : nullptr};
            w->CloseTreasure();
            w->CloseWheel();
            t.driver.Run(60);
            return won;
        };
    };
    const Prize prizes[] = {
        {"wheel, a boat", 0, "NEW BOAT", wheel("Board")},
        {"wheel, a suit", 1, "NEW SUIT", wheel("Character")},
        {"lucky box, a skin", 1, "NEW SUIT",
         [](PrizeTitlesTest& t) {
             UIRoulette* r = UIRoulette::instance.get();
             // EXPECT, because ASSERT returns void and cannot be used in a function that returns a
             // value.
             EXPECT_TRUE(UIRoulette::Open());
             t.driver.Run(10);
             const std::vector<Treasure>& prizes = r->options().treasures;
             // The winner is set by name, whatever its place in the list.
             for (size_t i = 0; i < prizes.size(); ++i)
                 if (prizes[i].name == "New Skin") r->SetWinner(static_cast<int>(i));
             r->ShowTreasure();
             t.driver.Run(30);
             Won won;
             const UIRoulette::Widgets& card = r->widgets();
             if (auto* title = card.treasureElements[1]->GetComponentInChildren<ui::Text>(true))
                 won.title = title->text;
             won.picture = card.treasureIcon ? card.treasureIcon->sprite : nullptr;
             r->GiveTreasure();
             r->Close();
             t.driver.Run(60);
             return won;
         }},
        {"new-boat bar", 0, "NEW BOAT",
         [](PrizeTitlesTest& t) {
             // Stored before the screen opens, so that the bar starts just short of full and this
             // one opening gives the boat.
             PlayerPrefs::SetFloat(UISkinProgress::kSavedKey, 0.95f);
             bool done = false;
             progress::OpenSkinProgress([&done] { done = true; });
             t.driver.Run(60 * 3);
             UISkinProgress* bar = UIManager::GetModule<UISkinProgress>();
             Won won;
             for (ui::Text* tx : bar->GetComponentsInChildren<ui::Text>(true))
                 if (tx->gameObject()->name == "Title") won.title = tx->text;
             // Its picture is the skin's own (drawn from the skin's texture), checked by the bar's tests.
             bar->Hide();
             t.driver.Run(60);
             return won;
         }},
    };
    for (const Prize& p : prizes) {
        SCOPED_TRACE(p.screen);
        // Taken afresh for each row, as wins add up: with one boat at the start, the wheel makes
        // it two and the new-boat bar must then make it three.
        const std::vector<UIShopItem*> before = Owned(p.category);
        const Won won = p.win(*this);
        const std::vector<UIShopItem*> after = Owned(p.category);
        EXPECT_EQ(won.title, p.title);
        ASSERT_EQ(after.size(), before.size() + 1) << "no skin of that kind was given";
        UIShopItem* given = nullptr;
        for (UIShopItem* item : after)
            if (std::find(before.begin(), before.end(), item) == before.end()) given = item;
        ASSERT_TRUE(given);
        // Compared as text with the row's name, so the two must be renamed together; that row
        // leaves its picture null.
        if (std::string(p.screen) != "new-boat bar") {
            ASSERT_TRUE(won.picture);
            // Compares pointers: it must be the same sprite object, not merely one that looks
            // alike.
            EXPECT_EQ(won.picture, given->unlockedIcon)
                << "the picture is not the skin given (" << given->name << ")";
        }
    }
}
