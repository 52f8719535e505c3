#pragma once
// The prize wheel overlay: the prize is drawn by weighted lot before the wheel turns, the wheel eases
// onto an angle inside the winner's sector while the pointer flicks on the pegs, then a prize card
// shows. One more spin may follow; after the second the wheel closes. onTreasureGiven tells whoever
// grants prizes (the wheel itself grants nothing).
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"

class UIPerfectButton;

class UIFortuneWheel : public engine::Behaviour {
public:
    struct WheelTreasure {
        // "Gold" or "Ruby" anywhere in it: a currency prize; "Character" and "Board": an unlock prize.
        std::string treasureName;
        float chance = 0;
        // Lowest and highest final wheel angle (degrees) that shows this prize under the pointer.
        engine::Vector2 angle;
        std::shared_ptr<engine::ui::Sprite> icon;
        std::shared_ptr<engine::ui::Sprite> treasureBackground;
        int count = 0;
    };

    // The wheel of the live game scene.
    static inline engine::Ref<UIFortuneWheel> instance;

    // What the layout builds; the wheel takes it once, with Bind, before it first opens.
    struct Widgets {
        engine::Ref<engine::ui::CanvasGroup> fortuneWheelGroup;
        engine::Ref<engine::ui::RectTransform> wheelRect;
        engine::Ref<engine::ui::RectTransform> wheelText;
        engine::Ref<engine::ui::RectTransform> wheel;
        engine::Ref<engine::ui::RectTransform> rays;
        engine::Ref<engine::ui::RectTransform> arrow;
        std::vector<engine::Ref<engine::Transform>> arrowTargets;
        engine::Ref<UIPerfectButton> spinButton;
        engine::Ref<UIPerfectButton> freeSpinButton;
        engine::Ref<engine::ui::Text> noThanksButton;
        engine::Ref<engine::ui::CanvasGroup> treasureGroup;
        engine::Ref<engine::ui::RectTransform> treasureRect;
        engine::Ref<engine::ui::RectTransform> treasureRays;
        engine::Ref<engine::ui::RectTransform> treasureInfo;
        engine::Ref<engine::ui::Image> treasureIcon;
        engine::Ref<engine::ui::Image> treasureBackground;
        // Children 0 and 1 are the gold and ruby icons shown after the amount.
        engine::Ref<engine::ui::Text> treasureText;
    };
    // The prizes and the feel of a spin, given with the widgets.
    struct Options {
        std::vector<WheelTreasure> treasures;
        engine::AnimationCurve spinWheelCurve;
        int spinsCount = 5;
        float spinDuration = 4;
        // How near (in canvas units) the pointer's tip must come to a peg for the peg to flick it. Our
        // interface is laid out in 1080x1920 reference units, so this is a canvas distance.
        float pegReach = 26;
    };

    void Bind(Widgets widgets, Options options);
    const Widgets& widgets() const { return widgets_; }
    const Options& options() const { return options_; }

    // Comma-separated prize names left out of the draw; onOpening is the place to set them.
    void SetBanned(std::string names) { banned_ = std::move(names); }
    const std::string& banned() const { return banned_; }
    // Spins since the wheel opened.
    int spinsComplete() const { return spinsComplete_; }

    // Raised by GiveTreasure with the prize shown; the meta flow grants it.
    engine::Event<const WheelTreasure&> onTreasureGiven;
    // Raised as the wheel opens, before anything is drawn: the place to ban prizes that cannot be given.
    engine::Event<> onOpening;
    // Raised when the wheel has closed.
    engine::Event<> onWheelClosed;

    void OpenWheelNotInstant();
    void OpenWheel();
    void SpinWheel();
    void GiveTreasure(const WheelTreasure& winTreasure);
    void CloseTreasure();
    void CloseWheel();

    bool isOpen() const;
    // The index of the last prize drawn (tests, reports); -1 before the first spin.
    int lastWinner() const { return lastWinner_; }
    // The unwrapped angle the wheel turns to, degrees.
    float wheelAngle() const { return wheelAngle_; }

    // The lot of this wheel, as indices into treasures.
    std::vector<int> BuildLot() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OpeningAnimation();
    void TickAndPointer();
    void SetWheelAngle(float z);
    static void HideButton(UIPerfectButton* button);

    Widgets widgets_;
    Options options_;
    std::string banned_;
    int spinsComplete_ = 0;
    // The pointer's smoothing velocity.
    float rotationDamp_ = 0;
    int lastWinner_ = -1;
    float wheelAngle_ = 0;
    float spinTimeLeft_ = 0;
    float tickAngle_ = 0;
    float pointerTarget_ = 0;
    float pointerCurrent_ = 0;
    float previousWheelAngle_ = 0;
};
