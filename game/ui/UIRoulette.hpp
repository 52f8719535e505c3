#pragma once
// The lucky box: a 3D box shakes and flashes, then a reel of prize pictures runs and stops on the prize
// drawn beforehand by weighted lot; the prize card shows its name and its description or an amount.
// Closing the card raises onDrop with the prize's name; the roulette itself grants nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"

// One prize of the roulette; its name is the prize's name.
struct Treasure {
    std::string name;
    // Shown on the card; when empty the card shows the amount instead.
    std::string description;
    std::shared_ptr<engine::ui::Sprite> icon;
    std::shared_ptr<engine::ui::Sprite> backgroundImage;
    engine::Color raysColor = engine::Color(1, 1, 1, 1);
    float chance = 0;
    // The amount is a whole number from trunc(x) (included) to trunc(y) (excluded).
    engine::Vector2 count;
};

class UIRoulette : public engine::Behaviour {
public:
    enum class RouletteWindow { Ready = 0, LuckyBox = 1, Roulette = 2, Treasure = 3 };
    static constexpr float kSlotPitch = 140;

    // The roulette of the live game scene; its object stays inactive until Open.
    static inline engine::Ref<UIRoulette> instance;

    // What the layout builds; the roulette takes it once, with Bind, before it first opens.
    struct Widgets {
        // Top to bottom; child 0 of each slot is the prize picture.
        std::vector<engine::Ref<engine::ui::Image>> slots;
        // 0 frame, 1 name block (child 0: name text), 2 value block (child 0: description text; child 1:
        // the amount group, whose children 0 and 1 are the coin and gem icons), 3 closing control.
        std::vector<engine::Ref<engine::ui::RectTransform>> treasureElements;
        engine::Ref<engine::ui::RectTransform> Roulette;
        engine::Ref<engine::ui::CanvasGroup> Wheel;
        engine::Ref<engine::ui::Image> treasureIcon;
        engine::Ref<engine::ui::Image> treasureBackground;
        engine::Ref<engine::ui::CanvasGroup> treasureFrame;
        engine::Ref<engine::ui::Image> treasureEffect;
        engine::Ref<engine::GameObject> rouleteGroup;
        engine::Ref<engine::GameObject> luckyBoxGroup;
        engine::Ref<engine::Transform> luckyBox3D;
        engine::Ref<engine::ui::Image> flash;
        engine::Ref<engine::ui::Button> tapToOpen;
    };
    // The prizes and the feel of the box and the reel, given with the widgets.
    struct Options {
        std::vector<Treasure> treasures;
        engine::AnimationCurve flashCurve;
        engine::AnimationCurve spinCurve;
    };

    void Bind(Widgets widgets, Options options);
    const Widgets& widgets() const { return widgets_; }
    const Options& options() const { return options_; }

    engine::Event<const std::string&> onDrop;
    // Raised with the prize's name once its card shows (its texts and picture set), before the claim.
    engine::Event<const std::string&> onTreasureShown;
    // Raised by Open before the draw: the place to ban prizes that cannot be given.
    engine::Event<> onOpening;
    // Raised once the roulette has closed after its prize was taken.
    engine::Event<> onClosed;

    // Comma-separated prize names left out of the draw; onOpening is the place to set them.
    void SetBanned(std::string names) { bannedTreasures_ = std::move(names); }
    // The stage on show: ready, the box, the reel or the prize card.
    RouletteWindow window() const { return window_; }
    // Where the reel's strip was last set to run to.
    float lastSpin() const { return lastSpin_; }
    // Index into the prizes of the prize drawn; -1 before the draw.
    int treasureWin() const { return treasureWin_; }
    // Makes the prize at `index` the one drawn (tests and pictures show a chosen prize this way).
    void SetWinner(int index);
    // The amount drawn with the prize (coins or gems), 0 for a prize that has none.
    int treasureValue() const { return treasureValue_; }

    // Shows the lucky box of the live roulette (a fresh draw each time); false when there is none.
    static bool Open();
    bool isOpen() const;
    // Hides the roulette and raises onClosed.
    void Close();

    void Initialize();
    void Spin(float spinTime, float spinElements);
    void SpinRoulete(float spinTime, float spinElements);
    void ShowTreasure();
    void GiveTreasure();
    void ElementsMovement();
    void ActivateWindow();

    const Treasure* winner() const;

    void OnEnable() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void SetRandom();

    Widgets widgets_;
    Options options_;
    RouletteWindow window_ = RouletteWindow::Ready;
    std::string bannedTreasures_;
    float lastSpin_ = 0;
    int lastItem_ = 0;
    int treasureWin_ = -1;
    int treasureValue_ = 0;
    std::vector<int> treasuresForLoot_;
    static engine::ui::Image* Picture(engine::ui::Image* slot);
    engine::ui::Text* ChildText(int element, int child) const;
};
