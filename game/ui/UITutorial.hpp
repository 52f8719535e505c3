#pragma once
// The hint over the start screen that teaches the one-finger control: a hand swinging left and right
// until the first touch. It also carries the framework's other hints (a one-way swipe with a trail, a
// tap with waves, a figure-eight cursor), which this game does not start.
#include <string>

#include "engine/render/LineRenderer.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIScreen.hpp"

namespace HC::Core {

class UITutorial : public UIScreen {
public:
    // What the layout builds; the screen takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::CanvasGroup> clickGroup;
        engine::Ref<engine::ui::RectTransform> cursorClick;
        engine::Ref<engine::ui::CanvasGroup> clickWaves;
        // The swiping hand (with an image); its parent carries the canvas group of the whole swipe hint.
        engine::Ref<engine::ui::RectTransform> cursorSwipe;
        engine::Ref<engine::ui::Text> tutorTextSwipe;
        engine::Ref<engine::TrailRenderer> swipeLine;
        engine::Ref<engine::ui::CanvasGroup> infinityGroup;
        engine::Ref<engine::ui::RectTransform> infinityCursor;
    };
    struct Options {
        // Hide every hint at the first touch.
        bool hideOnClick = true;
    };
    void Bind(Widgets widgets, Options options) {
        widgets_ = std::move(widgets);
        options_ = options;
    }
    const Widgets& widgets() const { return widgets_; }

    // A hint is showing.
    bool running() const { return running_; }

    // Whether the start screen should carry the hint: on the first start of the game in this process,
    // and at every start while the player has never raced.
    static bool ShouldShow();

    void Show() override;
    void Start() override;
    void Update() override;

    // transparent false: the hand sways +300 and back forever; true: the fading two-way swipe.
    void SwipeAnimation(bool transparent);
    void SwipeOneDirection(bool right, const std::string& text);
    void ClickAnimatation();
    void InfinityCursor();
    // Fades every hint out and stops them; nothing when none runs.
    void HideAll();

    static void ResetForTests() { shownInProcess_ = false; }

private:
    Widgets widgets_;
    Options options_;
    bool running_ = false;
    engine::ui::CanvasGroup* SwipeGroup() const;
    void KillCursor();

    engine::Sequence swipeSeque;
    engine::Sequence sequence;
    engine::Tween swipeSway_;
    engine::Vector2 cursorHome_;
    bool homeKnown_ = false;
    static inline bool shownInProcess_ = false;
};

}  // namespace HC::Core
