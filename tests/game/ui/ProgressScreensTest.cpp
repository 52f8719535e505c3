// The progress displays after a race: the league walk, the rank bar and the skin-progress bar.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/render/Texture.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UILeaguesProgress.hpp"
#include "game/ui/UISkinProgress.hpp"
#include "game/ui/UIXP.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using engine::ui::RectTransform;

namespace {

// Builds each display from bare widgets on a fresh canvas, feeds it a level, an XP amount or a
// skin, and reads back the texts, sprites, colours and tweens it leaves. The shared base clears
// the stored preferences before and after a test and turns seconds into small frames, so tweens
// and delays are checked by stepping the clock. The derived fixtures call the base SetUp first,
// because their widgets hang under the canvas made there, and bind those widgets before a test
// initializes the component.
class ProgressScreensTest : public testing_support::EngineTest {
protected:
    GameObject* canvasGo = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        // The skin bar falls back to its stored value when no progress is passed, so a leftover
        // value would spoil the 0% start.
        PlayerPrefs::DeleteAll();
        canvasGo = GameObject::Create<RectTransform>("Canvas");
        canvasGo->AddComponent<ui::Canvas>();
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        EngineTest::TearDown();
    }
    GameObject* Rect(const std::string& name, Transform* parent) {
        return GameObject::Create<RectTransform>(name, parent);
    }
    template <class T>
    T* Widget(const std::string& name, Transform* parent) {
        return Rect(name, parent)->AddComponent<T>();
    }
    // Steps of 10 ms, so 0.55 s becomes 55 frames. Rounding matters: a product such as 0.29 * 100
    // falls just below 29 in binary, and a plain cast would drop a frame.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 100)), 0.01); }
};

// --- League walk ---

class LeaguesTest : public ProgressScreensTest {
protected:
    UILeaguesProgress* walk = nullptr;
    // Kept after binding, so the tests can look at the same images and texts the walk draws on.
    UILeaguesProgress::Widgets widgets;
    UILeaguesProgress::Options options;
    std::vector<std::shared_ptr<ui::Sprite>> skins;
    void SetUp() override {
        ProgressScreensTest::SetUp();
        walk = Widget<UILeaguesProgress>("Leagues", canvasGo->transform());
        widgets.layout = walk->gameObject()->transformAs<RectTransform>();
        // Twenty points cover the longest league in the table. Each sits in a holder of its own,
        // since ActiveHolders judges visibility by the point's parent.
        for (int i = 0; i < 20; ++i) {
            GameObject* holder = Rect("Holder", walk->transform());
            widgets.levelsPointsFill.emplace_back(Widget<ui::Image>("Point", holder->transform()));
        }
        for (int k = 0; k < 3; ++k)
            widgets.keysDone.emplace_back(Widget<ui::Image>("Key", walk->transform()));
        widgets.levelText = Widget<ui::Text>("Level", walk->transform());
        widgets.currentSkin = Widget<ui::Image>("Skin", walk->transform());
        widgets.nextSkin = Widget<ui::Image>("Next", walk->transform());
        // Both sprites share the white texture but are separate objects, so the tests can tell
        // them apart by pointer.
        options.currentSprite = ui::Sprite::Create(Texture2D::whiteTexture());
        options.completeSprite = ui::Sprite::Create(Texture2D::whiteTexture());
        for (int i = 0; i < 3; ++i)
            skins.push_back(ui::Sprite::Create(Texture2D::whiteTexture()));
        // Counted from zero, league 0 holds levels 0-4, league 1 levels 5-19 and league 2 levels
        // 20-39; later leagues repeat the last size, 20.
        Bind({5, 15, 20});
    }
    void Bind(std::vector<int> stagesInLeague) {
        options.stagesInLeague = std::move(stagesInLeague);
        walk->Bind(widgets, options);
        walk->SetStageSkins(skins);
    }
    int ActiveHolders() const {
        int n = 0;
        for (const auto& p : widgets.levelsPointsFill)
            if (p->transform()->parent()->gameObject()->activeSelf()) ++n;
        return n;
    }
};

TEST_F(LeaguesTest, WalksTheTableAndKeepsItsLastEntry) {
    // The argument counts from zero. 6 + 1 = 7 is the number shown, and taking off the 5 levels of
    // league 0 leaves level 2 of league 1.
    walk->InitializeUI(6);
    EXPECT_EQ(walk->league(), 1);
    EXPECT_EQ(walk->level(), 2);
    EXPECT_EQ(widgets.levelText->text, "LEVEL 7");
    EXPECT_EQ(ActiveHolders(), 15);
    ASSERT_EQ(walk->LevelNumbersInCurrentLeague().size(), 15u);
    // These are overall level numbers counted from zero, not positions within the league: 15 of
    // them, starting after the first 5.
    EXPECT_EQ(walk->LevelNumbersInCurrentLeague().front(), 5);
    EXPECT_EQ(walk->LevelNumbersInCurrentLeague().back(), 19);
    EXPECT_EQ(widgets.currentSkin->sprite, skins[1]);
    EXPECT_EQ(widgets.nextSkin->sprite, skins[2]);

    // 41 - 5 - 15 = 21 > 20: the third league of twenty is passed as well.
    auto fresh = Widget<UILeaguesProgress>("Fresh", canvasGo->transform());
    // No widgets are bound here: the calculation needs only the table in the options.
    fresh->Bind({}, options);
    fresh->CalculateLeagues(40);
    EXPECT_EQ(fresh->league(), 3);
    EXPECT_EQ(fresh->level(), 1);
    EXPECT_EQ(fresh->LevelNumbersInCurrentLeague().size(), 20u);
    EXPECT_EQ(fresh->GetLevelInLeague(40), 1);
    // Answers for the level passed in, not the one walked to: 7 - 5 = 2.
    EXPECT_EQ(fresh->GetLevelInLeague(6), 2);
}

TEST_F(LeaguesTest, LeaguesPastTheSkinsWrapRound) {
    // 5 + 15 + 20 + 20 levels before: league 4 with three skins is shown as league 1, one loop made.
    walk->InitializeUI(60);
    EXPECT_EQ(walk->loops(), 1);
    EXPECT_EQ(walk->league(), 1);
    // The last skin's league shows the first skin as the next one.
    auto last = Widget<UILeaguesProgress>("Last", canvasGo->transform());
    UILeaguesProgress::Widgets skinsOnly;
    skinsOnly.currentSkin = widgets.currentSkin;
    skinsOnly.nextSkin = widgets.nextSkin;
    // This walk draws on the same two images as the first one, so the last check reads what it
    // wrote over the earlier result.
    last->Bind(skinsOnly, options);
    last->SetStageSkins(skins);
    // 26 - 5 - 15 = 6 puts this in league 2, the last of three skins, so the next index, 3, wraps
    // to 0.
    last->InitializeUI(25);
    EXPECT_EQ(last->league(), 2);
    EXPECT_EQ(widgets.nextSkin->sprite, skins[0]);
}

TEST_F(LeaguesTest, FinishedPointsKeysAndThePulse) {
    // A single league of twenty puts all the points in use at once.
    Bind({20});
    walk->InitializeUI(5);  // level 6 of the league
    // Alpha tells a point's state: finished ones are opaque, the current one stands at half with
    // its pulse running, and later ones are invisible.
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ(widgets.levelsPointsFill[i]->color.a, i < 5 ? 1.0f : (i == 5 ? 0.5f : 0.0f)) << i;
    // Keys appear by scale. Five finished levels earn key 0, while key 1 needs ten.
    EXPECT_FLOAT_EQ(widgets.keysDone[0]->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(widgets.keysDone[1]->transform()->localScale().x, 0);
    EXPECT_EQ(widgets.levelsPointsFill[5]->sprite, options.currentSprite);
    EXPECT_TRUE(Tweens::IsTweening(widgets.levelsPointsFill[5].get()));

    // Finishing level 10 brings key 1 and moves the pulse on a second later.
    walk->InitializeUI(9);
    // Initializing again has to stop the old pulse, or it would go on fading a point that now
    // counts as finished.
    EXPECT_FALSE(Tweens::IsTweening(widgets.levelsPointsFill[5].get()));
    walk->ProgressTo();
    // Slightly longer than the one-second wait, which also lets the key's growth and the fade of
    // point 9 end within their tolerances.
    Seconds(1.2);
    EXPECT_NEAR(widgets.keysDone[1]->transform()->localScale().x, 1, 1e-3);
    EXPECT_EQ(widgets.levelsPointsFill[9]->sprite, options.completeSprite);
    EXPECT_NEAR(widgets.levelsPointsFill[9]->color.a, 1, 1e-3);
    EXPECT_EQ(widgets.levelsPointsFill[10]->sprite, options.currentSprite);
    EXPECT_TRUE(Tweens::IsTweening(widgets.levelsPointsFill[10].get()));
}

TEST_F(LeaguesTest, TheLastPointOfALeagueStartsNoPulse) {
    walk->InitializeUI(4);  // level 5 of the first league of five
    walk->ProgressTo();
    Seconds(1.5);
    // Point 4 is left out, since the check is only that no pulse was handed on to another point.
    for (int i = 0; i < 20; ++i)
        if (i != 4) {
            EXPECT_FALSE(Tweens::IsTweening(widgets.levelsPointsFill[i].get())) << i;
        }
    EXPECT_NEAR(widgets.keysDone[0]->transform()->localScale().x, 1, 1e-3);
}

TEST_F(LeaguesTest, ABadTableNeverHangs) {
    // An entry of zero or less takes nothing off the levels still to place, so a walk that merely
    // subtracts entries could not end.
    Bind({0, -3});
    walk->CalculateLeagues(4);
    EXPECT_EQ(walk->level(), 1);
    Bind({});
    // With no league to take off, the level keeps its overall number: 7 + 1 = 8.
    EXPECT_EQ(walk->GetLevelInLeague(7), 8);
}

// --- Rank bar ---

class XPTest : public ProgressScreensTest {
protected:
    UIXP* xp = nullptr;
    void SetUp() override {
        ProgressScreensTest::SetUp();
        xp = Widget<UIXP>("XP", canvasGo->transform());
        UIXP::Widgets widgets;
        widgets.slider = Widget<ui::Slider>("Slider", xp->transform());
        widgets.currentLevelText = Widget<ui::Text>("Rank", xp->transform());
        widgets.nextLevelText = Widget<ui::Text>("Next", xp->transform());
        widgets.rankXPText = Widget<ui::Text>("XPText", xp->transform());
        // The set is moved in, so the tests reach the widgets through xp->widgets().
        xp->Bind(std::move(widgets));
    }
};

TEST_F(XPTest, RequirementsByRank) {
    // The need starts at 500 and grows by 300 a rank: rank 14 gives 500 + 14 * 300 = 4700. It
    // stops at 5000 from rank 15 on, and rank -5, which would give -1000, reads as 0.
    const struct {
        int rank;
        float need;
    } cases[] = {{0, 500}, {1, 800}, {2, 1100}, {14, 4700}, {15, 5000}, {40, 5000}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(UIXP::RankRequirement(c.rank), c.need) << c.rank;
}

TEST_F(XPTest, InitializeShowsTheRankAndItsShare) {
    xp->Initialize(250, 1);
    EXPECT_EQ(xp->widgets().rankXPText->text, "250/800");
    EXPECT_EQ(xp->widgets().currentLevelText->text, "1");
    EXPECT_EQ(xp->widgets().nextLevelText->text, "2");
    // The slider runs in XP rather than from 0 to 1, so its end has to change with the rank.
    EXPECT_FLOAT_EQ(xp->widgets().slider->maxValue, 800);
}

TEST_F(XPTest, AFillPastTheRankCarriesOnInTheNext) {
    xp->Initialize(0, 0);
    int raised = 0, rank = -1;
    float left = -1;
    xp->onLevelUP.Add(xp, [&](int r, float v) {
        ++raised;
        rank = r;
        left = v;
    });
    // Rank 0 takes 500 of the 1000 XP; the other 500 fit within the 800 of rank 1, so exactly one
    // level-up is due.
    xp->SetXP(1000, 0);
    // The first rank fills in about 0.6 s: the rank must still be 0 just before that and 1 just
    // after.
    Seconds(0.55);
    EXPECT_EQ(xp->currentRank(), 0);
    Seconds(0.1);
    EXPECT_EQ(xp->currentRank(), 1);
    EXPECT_FLOAT_EQ(xp->widgets().slider->maxValue, 800);
    EXPECT_EQ(xp->widgets().currentLevelText->text, "1");
    Seconds(0.7);
    EXPECT_FALSE(xp->filling());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(rank, 1);
    // The event carries the XP still to be filled, about 1000 - 500 = 500.
    EXPECT_NEAR(left, 500, 25);
}

TEST_F(XPTest, TheDelayRunsOnTheGameClock) {
    xp->Initialize(0, 0);
    // The second argument is a delay in seconds: nothing may move at 0.4 s, and the fill is over
    // well before 1.9 s.
    xp->SetXP(100, 0.5f);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(xp->widgets().slider->value(), 0);
    Seconds(1.5);
    EXPECT_NEAR(xp->widgets().slider->value(), 100, 2);
}

// --- Skin progress ---

class FakeSkin : public HC::Core::ISkin {
public:
    std::shared_ptr<Texture2D> picture = Texture2D::whiteTexture();
    void UnlockSkin(bool) override {}
    std::string GetName() const override { return "Skin"; }
    std::shared_ptr<ui::Sprite> GetIcon() const override { return nullptr; }
    GameObject* InstantiatePreview(const std::string&) override { return nullptr; }
    SkinPrefab GetPreview() const override { return {}; }
    SkinPrefab GetPrefab() const override { return {}; }
    // std::any is read back by exact type, so the picture is wrapped as a shared_ptr to Texture2D.
    // GetIcon gives null, which leaves this as the icon's source.
    std::any AdditionalData(int i) const override { return i == 0 ? std::any(picture) : std::any(); }
};

class SkinProgressTest : public ProgressScreensTest {
protected:
    UISkinProgress* bar = nullptr;
    UISkinProgress::Widgets widgets;
    FakeSkin skin;
    int completed = 0;
    void SetUp() override {
        ProgressScreensTest::SetUp();
        bar = Widget<UISkinProgress>("SkinProgress", canvasGo->transform());
        widgets.itemIcon = Widget<ui::Image>("Icon", bar->transform());
        widgets.itemFill = Widget<ui::Image>("Fill", bar->transform());
        widgets.itemProgress = Widget<ui::Text>("Percent", bar->transform());
        bar->Bind(widgets, {});
        bar->onProgressComplete.Add(bar, [this](HC::Core::ISkin* s) {
            EXPECT_EQ(s, &skin);
            ++completed;
        });
    }
};

TEST_F(SkinProgressTest, FiveStepsFillAnEmptyBarAndSaveIt) {
    // With no progress, no step and nothing stored, the bar starts empty on its default step of
    // 0.2. The 1.5 is the icon's scale.
    bar->InitializeProgress(std::nullopt, std::nullopt, &skin, 1.5f);
    EXPECT_EQ(widgets.itemProgress->text, "0%");
    ASSERT_TRUE(widgets.itemIcon->sprite);
    EXPECT_EQ(widgets.itemIcon->sprite->texture(), skin.picture);
    EXPECT_FLOAT_EQ(widgets.itemIcon->transform()->localScale().x, 1.5f);
    for (int i = 0; i < 5; ++i) {
        bar->ProgressNext(0.3f, false);
        // The new value is stored when the step begins, before a frame of the fill has run.
        EXPECT_NEAR(PlayerPrefs::GetFloat(UISkinProgress::kSavedKey), 0.2f * (i + 1), 1e-5);
        Seconds(0.4);
        EXPECT_EQ(completed, i == 4 ? 1 : 0) << i;
    }
    EXPECT_EQ(widgets.itemProgress->text, "100%");
    EXPECT_NEAR(widgets.itemFill->fillAmount, 1, 1e-5);

    // A new bar reads the saved value back.
    auto again = Widget<UISkinProgress>("Again", canvasGo->transform());
    UISkinProgress::Widgets percentOnly;
    percentOnly.itemProgress = Widget<ui::Text>("Percent", again->transform());
    again->Bind(percentOnly, {});
    again->InitializeProgress(std::nullopt, std::nullopt, &skin, 1);
    EXPECT_NEAR(again->itemProgressValue(), 1, 1e-5);
    EXPECT_EQ(again->widgets().itemProgress->text, "100%");
}

TEST_F(SkinProgressTest, PastFullIsKeptAndBothBarsEachReport) {
    widgets.itemSliderFill = Widget<ui::Slider>("Slider", bar->transform());
    // Bound again to add the slider; the completion listener belongs to the bar and stays
    // attached.
    bar->Bind(widgets, {});
    bar->InitializeProgress(0.9f, 0.2f, &skin, 1);
    EXPECT_EQ(widgets.itemProgress->text, "90%");
    bar->ProgressNext(0.2f, false);
    // The sum 0.9 + 0.2 is stored uncut, while the slider stops at 1.
    EXPECT_NEAR(PlayerPrefs::GetFloat(UISkinProgress::kSavedKey), 1.1f, 1e-5);
    Seconds(0.3);
    // The fill image and the slider each end their tween full: the event comes once per bar.
    EXPECT_EQ(completed, 2);
    EXPECT_NEAR(widgets.itemSliderFill->value(), 1, 1e-5);
}

TEST_F(SkinProgressTest, AnOmittedStepKeepsTheCurrentOne) {
    bar->Bind(widgets, {0.25f});
    bar->InitializeProgress(0.0f, std::nullopt, &skin, 1);
    bar->ProgressNext(1, true);
    // The value jumps to its target at once, 0 + 0.25; the text is checked after the frames have
    // run.
    EXPECT_FLOAT_EQ(bar->itemProgressValue(), 0.25f);
    Seconds(0.3);
    EXPECT_EQ(widgets.itemProgress->text, "25%");
    EXPECT_EQ(completed, 0);
}

}  // namespace
