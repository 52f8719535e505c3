/*
 * Checks a draw by weighted tickets and two prize screens, a turning wheel and a moving strip of
 * pictures. The draw is tested on plain lists; the screens are built in code under a canvas by
 * MakeWheel and MakeRoulette, then driven by simulated frames or by direct calls. The wheels get a
 * single prize, so the winner is known and the tests can look at angles, captions and closing
 * times. Where shares matter, the random seeds are pinned first and the wins counted against a
 * tolerance.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/ui/UIFortuneWheel.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIRoulette.hpp"
#include "game/ui/WeightedLot.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using engine::ui::RectTransform;

namespace {

// A null parent makes a root node, which is how the canvas itself is made.
GameObject* UiNode(const std::string& name, Transform* parent) {
    return GameObject::Create<RectTransform>(name, parent);
}

class PrizeWheelsTest : public testing_support::EngineTest {
protected:
    Transform* canvas = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* c = UiNode("Canvas", nullptr);
        c->AddComponent<ui::Canvas>();
        canvas = c->transform();
    }
    void TearDown() override { EngineTest::TearDown(); }

    // `spinButtons` adds the spin and free-spin buttons, the free one made last so it is drawn over.
    UIFortuneWheel* MakeWheel(std::vector<UIFortuneWheel::WheelTreasure> prizes, bool spinButtons = false) {
        GameObject* go = UiNode("Wheel", canvas);
        auto* w = go->AddComponent<UIFortuneWheel>();
        UIFortuneWheel::Widgets ui;
        GameObject* group = UiNode("Overlay", go->transform());
        ui.fortuneWheelGroup = group->AddComponent<ui::CanvasGroup>();
        // The overlay and the prize card both start hidden, so the tests can read their active
        // state as opened or closed.
        group->SetActive(false);
        ui.wheel = UiNode("Disc", group->transform())->transformAs<RectTransform>();
        GameObject* card = UiNode("Card", group->transform());
        ui.treasureGroup = card->AddComponent<ui::CanvasGroup>();
        card->SetActive(false);
        GameObject* text = UiNode("Caption", card->transform());
        ui.treasureText = text->AddComponent<ui::Text>();
        // Gold has to be child 0 and Ruby child 1 of the caption, since the spin test finds them
        // by index.
        UiNode("Gold", text->transform())->SetActive(false);
        UiNode("Ruby", text->transform())->SetActive(false);
        if (spinButtons) {
            ui.spinButton = SpinButton("Spin", group->transform());
            ui.freeSpinButton = SpinButton("Free Spin", group->transform());
        }
        UIFortuneWheel::Options options;
        options.treasures = std::move(prizes);
        // Five full turns in 2 s: the angle limits and frame counts in the tests rest on these two
        // values.
        options.spinsCount = 5;
        options.spinDuration = 2;
        w->Bind(std::move(ui), std::move(options));
        return w;
    }

    // The Image and Button go on before UIPerfectButton, whose button member is read when a test
    // asks whether the button can be pressed.
    static UIPerfectButton* SpinButton(const char* name, Transform* parent) {
        GameObject* go = UiNode(name, parent);
        go->AddComponent<ui::Image>();
        go->AddComponent<ui::Button>();
        auto* pb = go->AddComponent<UIPerfectButton>();
        pb->playOnAwake = false;
        return pb;
    }
};

// angle holds the two edges of the sector in degrees, lower first; the wheel has to stop between
// them.
UIFortuneWheel::WheelTreasure Prize(std::string name, float chance, Vector2 angle = {0, 30}, int count = 0) {
    UIFortuneWheel::WheelTreasure t;
    t.treasureName = std::move(name);
    t.chance = chance;
    t.angle = angle;
    t.count = count;
    return t;
}

}  // namespace

TEST(WeightedLotTest, TicketsPerChance) {
    struct Case {
        float chance;
        int tickets;
    };
    // A positive chance is rounded, with 2.5 going up to 3, and then held between 1 and 10000, so
    // 0.1 still gets one ticket. Zero, negative, infinite and nan chances get none.
    for (Case c :
         {Case{3, 3}, Case{2.5f, 3}, Case{0, 0}, Case{-1, 0}, Case{0.1f, 1}, Case{1, 1},
          Case{std::numeric_limits<float>::infinity(), 0}, Case{std::nanf(""), 0}, Case{1e30f, 10000}})
        EXPECT_EQ(WeightedLot::Tickets(c.chance), c.tickets) << c.chance;
}

TEST(WeightedLotTest, BannedNamesLeaveTheLotAndSharesFollowTheTickets) {
    const std::vector<std::string> names = {"A", "B", "C"};
    const std::vector<float> chances = {1, 3, 5};
    // The lot holds a prize's index once per ticket: A once and B three times. The banned names
    // are one text parted by commas, and C's five tickets are left out.
    EXPECT_EQ(WeightedLot::Build(names, chances, "C"), (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(WeightedLot::Build(names, chances, "A,C").size(), 3u);
    EXPECT_EQ(WeightedLot::Build(names, chances, "A,B,C"), std::vector<int>{});
    // An empty lot gives -1, so a caller has to test the result before using it as an index.
    EXPECT_EQ(WeightedLot::Draw(names, chances, "A,B,C"), -1);

    // Pinned seeds give the same draws on each run, so the tolerance below cannot fail by chance.
    Random::PinSeeds(7u);
    std::map<int, int> wins;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i)
        ++wins[WeightedLot::Draw(names, chances, "C")];
    // count looks the index up without adding it, which wins[2] would do.
    EXPECT_EQ(wins.count(2), 0u);
    // A holds one ticket of four: within 3 points of 25 %.
    EXPECT_NEAR(wins[0] / static_cast<double>(draws), 0.25, 0.03);
    // B holds the other three tickets of the four.
    EXPECT_NEAR(wins[1] / static_cast<double>(draws), 0.75, 0.03);
}

TEST_F(PrizeWheelsTest, SpinEndsInsideTheWinnersSectorAndShowsTheCard) {
    UIFortuneWheel* w = MakeWheel({Prize("Gold500", 1, {30, 60}, 500)});
    int given = 0;
    w->onTreasureGiven.Add([&](const UIFortuneWheel::WheelTreasure& t) {
        EXPECT_EQ(t.treasureName, "Gold500");
        ++given;
    });
    const UIFortuneWheel::Widgets& ui = w->widgets();
    w->OpenWheel();
    Frames(60 * 3);  // 0.7 s wait, 2 s spin
    EXPECT_EQ(given, 1);
    // Five turns are 1800 degrees and the sector runs from 30 to 60, so the wheel stops between
    // 1830 and 1860; the 0.01 takes up rounding error.
    EXPECT_GE(w->wheelAngle(), 5 * 360 + 30 - 0.01f);
    EXPECT_LE(w->wheelAngle(), 5 * 360 + 60 + 0.01f);
    EXPECT_TRUE(ui.treasureGroup->gameObject()->activeSelf());
    EXPECT_EQ(ui.treasureText->text, "500     ");
    EXPECT_TRUE(ui.treasureText->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(ui.treasureText->transform()->GetChild(1)->gameObject()->activeSelf());
}

TEST_F(PrizeWheelsTest, CardsCloseAfterTheirTimesAndTheSecondSpinClosesTheWheel) {
    struct Case {
        const char* name;
        float closeAfter;
    };
    for (Case c : {Case{"Gold500", 4.5f}, Case{"Board", 3.5f}}) {
        UIFortuneWheel* w = MakeWheel({Prize(c.name, 1, {0, 10}, 500)});
        const UIFortuneWheel::Widgets& ui = w->widgets();
        w->SpinWheel();
        // SpinWheel is called without opening the wheel first, so the overlay has to be shown by
        // hand, and no opening wait enters the frame count.
        ui.fortuneWheelGroup->gameObject()->SetActive(true);
        // 2 s are 120 frames; two more let the end of the spin take effect.
        Frames(static_cast<int>(w->options().spinDuration * 60) + 2);
        ASSERT_TRUE(ui.treasureGroup->gameObject()->activeSelf()) << c.name;
        // Stops 0.1 s short of the closing time, about 4.4 s for Gold500. The 30 frames after that
        // pass the mark and leave 0.4 s for the card to go.
        Frames(static_cast<int>((c.closeAfter - 0.1f) * 60));
        EXPECT_EQ(ui.treasureGroup->alpha, 1) << c.name << " still showing just before its time";
        Frames(30);
        EXPECT_FALSE(ui.treasureGroup->gameObject()->activeSelf()) << c.name;
        EXPECT_EQ(w->spinsComplete(), 1);
        EXPECT_TRUE(ui.fortuneWheelGroup->gameObject()->activeSelf()) << "the second spin is offered";
        w->SpinWheel();
        Frames(static_cast<int>((w->options().spinDuration + c.closeAfter) * 60) + 60);
        EXPECT_FALSE(ui.fortuneWheelGroup->gameObject()->activeSelf()) << c.name;
        // The count returns to 0 when the wheel closes, so the next opening starts again from the
        // first spin.
        EXPECT_EQ(w->spinsComplete(), 0);
        // Hidden because the next case builds another wheel under the same canvas.
        w->gameObject()->SetActive(false);
    }
}

TEST_F(PrizeWheelsTest, BoardCaption) {
    UIFortuneWheel* w = MakeWheel({Prize("Board", 1)});
    // Called directly, so the caption is checked without a spin or any frames.
    w->GiveTreasure(w->options().treasures[0]);
    EXPECT_EQ(w->widgets().treasureText->text, "NEW BOARD UNLOCKED");
    EXPECT_EQ(w->widgets().treasureText->fontSize, 35);
}

TEST_F(PrizeWheelsTest, AWheelWithNothingToWinClosesInsteadOfSpinning) {
    UIFortuneWheel* w = MakeWheel({Prize("Gold", 1)});
    // The only prize is banned, so nothing is left to draw: the winner stays at -1, and the wheel
    // has two seconds to close by itself.
    w->SetBanned("Gold");
    bool closed = false;
    w->onWheelClosed.Add([&] { closed = true; });
    w->OpenWheel();
    Frames(120);
    EXPECT_EQ(w->lastWinner(), -1);
    EXPECT_TRUE(closed);
}

namespace {

// Keeps the roulette together with its prizes' icons, in the order of the chances; the sprites are
// shared with the treasures in the options.
struct Reel {
    UIRoulette* roulette;
    std::vector<std::shared_ptr<ui::Sprite>> icons;
};

Reel MakeRoulette(Transform* canvas, std::vector<float> chances, int slotCount = 5) {
    GameObject* go = UiNode("Roulette", canvas);
    go->SetActive(false);
    auto* r = go->AddComponent<UIRoulette>();
    Reel reel{r, {}};
    UIRoulette::Options options;
    for (size_t i = 0; i < chances.size(); ++i) {
        Treasure t;
        t.name = "Prize " + std::to_string(i);
        t.chance = chances[i];
        t.count = {10, 20};
        // Each prize gets its own sprite object, so pictures can be told apart by pointer without
        // any image data.
        t.icon = std::make_shared<ui::Sprite>();
        reel.icons.push_back(t.icon);
        options.treasures.push_back(t);
    }
    UIRoulette::Widgets ui;
    GameObject* strip = UiNode("Strip", go->transform());
    ui.Roulette = strip->transformAs<RectTransform>();
    // The height equals five slots of 140, and the check on the length of the spin counts on from
    // this 700.
    ui.Roulette->set_sizeDelta({240, 700});
    for (int i = 0; i < slotCount; ++i) {
        GameObject* slot = UiNode("Slot", strip->transform());
        // Slots lie 140 apart from the top down: 630, 490, 350, 210 and 70 for the default five.
        slot->transformAs<RectTransform>()->set_anchoredPosition({0, 630.0f - 140.0f * i});
        auto* image = slot->AddComponent<ui::Image>();
        // Has to be the slot's first child, because the test reads the picture through
        // GetChild(0).
        UiNode("Picture", slot->transform())->AddComponent<ui::Image>();
        ui.slots.emplace_back(image);
    }
    r->Bind(std::move(ui), std::move(options));
    return reel;
}

}  // namespace

TEST_F(PrizeWheelsTest, RouletteDrawsByTicketsAndAmountsExcludeTheTop) {
    Random::PinSeeds(11u);
    std::map<int, int> wins;
    for (int i = 0; i < 600; ++i) {
        Reel reel = MakeRoulette(canvas, {1, 2, 0});
        reel.roulette->Initialize();
        ++wins[reel.roulette->treasureWin()];
        EXPECT_GE(reel.roulette->treasureValue(), 10);
        // The count range is {10, 20} with the upper end left out, so 19 is the highest amount.
        EXPECT_LE(reel.roulette->treasureValue(), 19);
        reel.roulette->gameObject()->SetActive(false);
        // Removed in each round, so 600 roulettes do not pile up under the canvas.
        GameObject::DestroyImmediate(reel.roulette->gameObject());
    }
    EXPECT_EQ(wins.count(2), 0u);
    // Chances 1, 2 and 0 make three tickets, two of them for prize 1; the last prize has none and
    // cannot win.
    EXPECT_NEAR(wins[1] / 600.0, 2.0 / 3.0, 0.06);
}

TEST_F(PrizeWheelsTest, WinSlotKeepsTheWinnerThroughTheReelAndOthersNeverGetIt) {
    Random::PinSeeds(3u);
    Reel reel = MakeRoulette(canvas, {1, 1, 1, 1, 1, 1, 1});
    UIRoulette* r = reel.roulette;
    r->Initialize();
    // A negative winner would index outside the treasures on the next line, so the test stops
    // here.
    ASSERT_GE(r->treasureWin(), 0);
    auto winIcon = r->options().treasures[r->treasureWin()].icon;
    // A reference and not a copy, so the loop sees the slots as ElementsMovement has left them.
    const UIRoulette::Widgets& ui = r->widgets();
    auto pictureOf = [](ui::Image* slot) {
        return slot->transform()->GetChild(0)->gameObject()->GetComponent<ui::Image>()->sprite;
    };
    for (int step = 0; step < 50; ++step) {
        // 141 is one more than the distance between slots, so each round moves the strip far
        // enough for one slot to be recycled.
        ui.Roulette->set_sizeDelta({240, ui.Roulette->sizeDelta().y + 141});
        r->ElementsMovement();
        for (const Ref<ui::Image>& slot : ui.slots) {
            if (slot->gameObject()->name == "Win Slot") {
                EXPECT_EQ(pictureOf(slot.get()), winIcon);
            } else if (slot.get() == ui.slots.front().get()) {
                EXPECT_NE(pictureOf(slot.get()), winIcon) << "a recycled slot got the winner's picture";
            }
        }
    }
    // Each of the 50 rounds adds a whole slot of 140 and not the 141 by which the strip grew: 700
    // + 7000 = 7700.
    EXPECT_FLOAT_EQ(r->lastSpin(), 700 + 50 * 140.0f);
}

TEST_F(PrizeWheelsTest, ASpunButtonLeavesSoTheSecondSpinCatchesTheTouch) {
    UIFortuneWheel* w = MakeWheel({Prize("Gold100", 1, {0, 10}, 100)}, true);
    const UIFortuneWheel::Widgets& ui = w->widgets();
    w->OpenWheelNotInstant();
    Frames(30);
    w->SpinWheel();
    // Covers the 2 s spin, the 4.5 s a gold card stays up, and half a second for the buttons to
    // change over.
    Frames(static_cast<int>((w->options().spinDuration + 4.5f) * 60) + 30);
    EXPECT_FALSE(ui.freeSpinButton->gameObject()->activeSelf())
        << "the shrunk free spin still covers the second";
    ASSERT_TRUE(ui.spinButton->gameObject()->activeSelf());
    EXPECT_TRUE(ui.spinButton->button->IsInteractable());
}
