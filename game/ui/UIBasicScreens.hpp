#pragma once
// The simplest screens of a level: start (name and play), the race HUD (progress, level, place),
// finish, failure, the home/pause screen and the debug screen.
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIScreen.hpp"

namespace HC::Core {

class UIStart : public UIScreen {
public:
    // What the layout builds; the screen takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::Text> nameField;
    };
    void Bind(Widgets widgets) { widgets_ = std::move(widgets); }
    const Widgets& widgets() const { return widgets_; }

    void SetUsername(const std::string& username);

private:
    Widgets widgets_;
};

class UIGame : public UIScreen {
public:
    // What the layout builds; the screen takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::Slider> progressSlider;
        engine::Ref<engine::ui::Text> levelText;
        engine::Ref<engine::ui::Text> userPlaceText;
    };
    void Bind(Widgets widgets) { widgets_ = std::move(widgets); }
    const Widgets& widgets() const { return widgets_; }

    // The person's progress along the track and place ("1st", "2nd", ...).
    void UpdateSlider();
    void OnEnable() override;
    void Update() override;

private:
    Widgets widgets_;
};

class UIFinish : public UIScreen {
public:
    // What the layout builds; the screen takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::CanvasGroup> doneButtonGroup;
        engine::Ref<engine::ui::Text> headerText;
        engine::Ref<engine::ui::Text> tipText;
        // The winner's banner.
        engine::Ref<engine::ui::RectTransform> winText;
        // Hidden; the ghost writes here how this race compared with the best run of the level.
        engine::Ref<engine::ui::Text> ghostGapText;
    };
    void Bind(Widgets widgets) { widgets_ = std::move(widgets); }
    const Widgets& widgets() const { return widgets_; }

    void Show() override;
    // The done button: fades it and restarts into the level the stage manager now holds.
    void Complete();

private:
    Widgets widgets_;
};

class UIFailed : public UIScreen {
public:
    // What the layout builds; the screen takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::CanvasGroup> doneButtonGroup;
        engine::Ref<engine::ui::Text> headerText;
    };
    void Bind(Widgets widgets) { widgets_ = std::move(widgets); }
    const Widgets& widgets() const { return widgets_; }

    void Show() override;
    void Complete();

private:
    Widgets widgets_;
};

// Debug controls, shown when the settings' isDebug is on.
class UIDebug : public UIScreen {};

}  // namespace HC::Core

// The pause menu: opens itself when the application goes to the background mid-race.
class UIHome : public UIScreen {
public:
    void InitializeHomeScreen();
    void Show() override;
    void Hide() override;
    void ClickHome();
    void ClickResume();
};

// "Position 3rd": a place and its lower-case ordinal suffix.
std::string PlaceText(int place);
