#pragma once
// The lottery machine overlay: a drum turns with skin balls inside; for a rewarded video one ball is
// drawn, the machine bursts apart in slow motion, the winning ball flies to the front and the shop item
// it carries is unlocked and selected. The balls carry boat skins the player does not own yet, so a
// draw always gives something new; once every boat is owned the balls are coin balls and the draw pays
// coins. The machine is a 3D model drawn by a camera of its own into the overlay's picture.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ISkin.hpp"

class UIPerfectButton;
class UIShop;
class UIShopSlot;

class UILottery : public engine::Behaviour {
public:
    static inline engine::Ref<UILottery> instance;

    // The category whose skins the balls carry (the boats).
    static constexpr int kCategory = 0;
    static constexpr int kMaxBalls = 6;
    // Paid by a coin ball, drawn when every skin of the category is owned.
    static constexpr int kCoinPrize = 500;
    static constexpr const char* kCoinBallName = "Coins";
    static constexpr const char* kPlacement = "lottery";

    // What the layout builds; the lottery takes it once, with Bind, before LoadBalls.
    struct Widgets {
        engine::Ref<engine::ui::CanvasGroup> group;
        // The drum the balls tumble in.
        engine::Ref<engine::Transform> sphere;
        // A full-screen white veil for the cross-fades.
        engine::Ref<engine::ui::Image> foreground;
        // The machine with drum and balls; lotteryGraphic is the model that shakes.
        engine::Ref<engine::GameObject> lottery;
        engine::Ref<engine::GameObject> lotteryGraphic;
        // The pieces the machine bursts into, their parent, and the intact machine.
        std::vector<engine::Ref<engine::GameObject>> lotteryParts;
        engine::Ref<engine::GameObject> lotteryPartsGroup;
        engine::Ref<engine::GameObject> lotteryStatic;
        // The camera that draws the machine; it runs only while the lottery shows.
        engine::Ref<engine::Behaviour> lotteryCamera;
        // Idle sparkle round the drum, the burst as the machine opens, and the burst as it flies apart.
        engine::Ref<engine::ParticleSystem> fx;
        engine::Ref<engine::ParticleSystem> openFx;
        engine::Ref<engine::ParticleSystem> boomFX;
        engine::Ref<engine::ui::CanvasGroup> buttonCanvas;
        engine::Ref<UIPerfectButton> adButton;
        engine::Ref<engine::ui::Text> noThanks;
        // What the draw gives, shown under the winning ball.
        engine::Ref<engine::ui::Text> prizeText;
    };
    struct Options {
        // The shape of the slow motion as the machine bursts.
        engine::AnimationCurve SlowmotionCurve = engine::AnimationCurve({{0, 0}, {1, 1}});
    };

    void Bind(Widgets widgets, Options options);
    const Widgets& widgets() const { return widgets_; }

    engine::Event<> onLotteryClose;

    // The balls LoadBalls made, the one the draw rolled out and the one the prize shows on.
    const std::vector<engine::Ref<engine::GameObject>>& balls() const { return balls_; }
    engine::GameObject* rolledBall() const { return rolledBall_.get(); }
    engine::GameObject* treasureBall() const { return treasureBall_.get(); }
    // The name of the prize last given ("" for nothing): a skin's name or kCoinBallName.
    const std::string& lastPrize() const { return lastPrize_; }

    // Makes the ball template's copy under `parent` (a plain ball until FillBalls dresses it).
    using BallTemplate = std::function<engine::GameObject*(engine::Transform* parent)>;

    void LoadBalls(int count, const BallTemplate& refPrefab);
    // Dresses up to `count` balls as skins of the category the player does not own; the rest become
    // coin balls when nothing is left to unlock, and are hidden otherwise.
    void FillBalls(int count, const std::vector<HC::Core::ISkin*>& skins);
    // Opens the overlay (the flow's entry point); closes at once when there is nothing to show.
    void Open();
    void FadeLottery(bool show);
    void WatchAD();
    void GiveBall(bool success);
    void Close();
    bool isOpen() const { return open_; }

    // A locked, shown skin slot of the category outside `bans`, drawn at random; null for none.
    static UIShopSlot* GetRandomLockedSlot(const UIShop* shop, int category,
                                           const std::vector<std::string>& bans);

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RunLottery();
    void ShakeLottery();
    void GetTreasure();
    void GivePrize(const std::string& name);
    std::vector<engine::GameObject*> ActiveBalls() const;
    // A dressed ball's look: the skin's model template for the ball's mesh.
    void Dress(engine::GameObject* ball, HC::Core::ISkin* skin);

    Widgets widgets_;
    Options options_;
    std::vector<engine::Ref<engine::GameObject>> balls_;
    engine::Ref<engine::GameObject> rolledBall_;
    std::vector<engine::Vector3> partsPositions_, partsRotations_;
    engine::Ref<engine::GameObject> treasureBall_;
    std::vector<engine::Vector3> spawnPositions_;
    std::string lastPrize_;
    bool open_ = false;
    bool drumTurning_ = false;
    bool slowMotion_ = false;
    float tumble_ = 0;
    std::vector<float> ballPhase_;
};
