#pragma once
// The league walk: the levels are grouped into leagues of fixed lengths; the screen shows the level
// number, one point per level of the current league (finished, current, to come), the three keys
// earned at fixed places in a league, and this league's skin beside the next one's. ProgressTo walks
// one level on. The widget stores nothing: the caller gives it the level being played.
#include <memory>
#include <vector>

#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIScreen.hpp"

class UILeaguesProgress : public UIScreen {
public:
    // What the layout builds; the walk takes it once, with Bind.
    struct Widgets {
        // One point per level slot; each point's parent is its visible holder.
        std::vector<engine::Ref<engine::ui::Image>> levelsPointsFill;
        // The three keys of a league.
        std::vector<engine::Ref<engine::ui::Image>> keysDone;
        // Label templates ShowLabelAt copies above a point.
        std::vector<engine::Ref<engine::ui::RectTransform>> labels;
        engine::Ref<engine::ui::Text> levelText;
        // The row holding the points' holders.
        engine::Ref<engine::ui::RectTransform> layout;
        engine::Ref<engine::ui::Image> currentSkin, nextSkin;
    };
    struct Options {
        // Levels of each league in order; the last entry applies to every later league.
        std::vector<int> stagesInLeague{5, 15, 20};
        std::shared_ptr<engine::ui::Sprite> currentSprite, completeSprite;
    };

    void Bind(Widgets widgets, Options options);
    const Widgets& widgets() const { return widgets_; }

    // One skin per league; leagues past the end wrap round. Given before InitializeUI.
    void SetStageSkins(std::vector<std::shared_ptr<engine::ui::Sprite>> skins) {
        stageSkins_ = std::move(skins);
    }
    const std::vector<std::shared_ptr<engine::ui::Sprite>>& stageSkins() const { return stageSkins_; }
    // The league counts on from where the last InitializeUI left it; this starts it from the first.
    void ResetLeague() { league_ = 0; }
    int loops() const { return loops_; }
    int league() const { return league_; }
    // 1-based number of the current level inside its league.
    int level() const { return level_; }

    // The 1-based places in a league at which keys 0, 1 and 2 are earned.
    static constexpr int kKeyPlaces[3] = {5, 10, 14};

    const std::vector<int>& LevelNumbersInCurrentLeague() const { return levelNumbers_; }

    // `currentLevel` is the 0-based index of the level being played.
    void InitializeUI(int currentLevel);
    void CalculateLeagues(int currentLevel);
    // Finishes the current level of the league; the next point starts pulsing a second later.
    void ProgressTo();
    // A copy of label `labelID` above the point of 1-based `level`.
    void ShowLabelAt(int labelID, int level);
    // The 1-based number inside its league of 0-based `level`, with no field touched.
    int GetLevelInLeague(int level) const;

private:
    static engine::GameObject* Holder(engine::ui::Image* point);
    void KillPoint(engine::ui::Image* point);
    engine::ui::Image* Point(int index) const;
    // The league's first step of the walk: how many levels n is into its league, and the league's
    // table entry.
    int Walk(int n, int* leagues, int* index) const;

    Widgets widgets_;
    Options options_;
    std::vector<std::shared_ptr<engine::ui::Sprite>> stageSkins_;
    int loops_ = 0;
    int league_ = 0;
    int level_ = 0;
    std::vector<int> levelNumbers_;
    engine::Ref<engine::ui::Image> currentLevelImage_;
};
