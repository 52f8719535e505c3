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
    // One point per level slot; each point's parent is its visible holder.
    std::vector<engine::Ref<engine::ui::Image>> levelsPointsFill;
    // The three keys of a league.
    std::vector<engine::Ref<engine::ui::Image>> keysDone;
    // Label templates ShowLabelAt copies above a point.
    std::vector<engine::Ref<engine::ui::RectTransform>> labels;
    engine::Ref<engine::ui::Text> levelText;
    // The row holding the points' holders.
    engine::Ref<engine::ui::RectTransform> layout;
    // Levels of each league in order; the last entry applies to every later league.
    std::vector<int> stagesInLeague{5, 15, 20};
    std::shared_ptr<engine::ui::Sprite> currentSprite, completeSprite;
    engine::Ref<engine::ui::Image> currentSkin, nextSkin;
    // One skin per league; leagues past the end wrap round.
    std::vector<std::shared_ptr<engine::ui::Sprite>> stageSkins;
    int loops = 0;
    int league = 0;
    // 1-based number of the current level inside its league.
    int level = 0;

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

    std::vector<int> levelNumbers_;
    engine::Ref<engine::ui::Image> currentLevelImage_;
};
