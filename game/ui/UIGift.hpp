#pragma once
// Gift screens: a bouncing, turning gift box the player opens by watching a video. The plain gift holds
// 300 to 449 coins; the exposed gift shows a locked tool skin before it is opened, and unlocks and
// selects it when it is.
#include <memory>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ISkin.hpp"
#include "game/ui/UIScreen.hpp"

class UIPerfectButton;

class UIGift : public UIScreen {
public:
    static constexpr int kMinCoins = 300;
    static constexpr int kMaxCoinsExclusive = 450;

    // What the layout builds; the gift takes it once, with Bind.
    struct Widgets {
        engine::Ref<engine::ui::CanvasGroup> group;
        engine::Ref<engine::ui::Text> header;
        engine::Ref<engine::ui::CanvasGroup> buttonCanvas;
        engine::Ref<UIPerfectButton> adButton;
        engine::Ref<engine::ui::Text> noThanks;
        // The box; its first child's first child holds the lid and wrapping pieces.
        engine::Ref<engine::Transform> gift;
        engine::Ref<engine::Animator> giftAnimator;
        engine::Ref<engine::ParticleSystem> openGiftFX;
        engine::Ref<engine::ParticleSystem> itemFX;
        engine::Ref<engine::ui::CanvasGroup> treasureCanvas;
        engine::Ref<engine::ui::Image> treasureIcon;
        engine::Ref<engine::ui::Image> RubiesIcon;
        engine::Ref<engine::ui::CanvasGroup> rubiesCountGroup;
        engine::Ref<engine::ui::RectTransform> rays;
        engine::Ref<engine::ui::Text> rubiesText;
        engine::Ref<engine::ui::Text> treasureNameText;
        engine::Ref<engine::ui::CanvasGroup> treasureTextCanvas;
        engine::Ref<engine::Transform> treasurePreviewHolder;
    };
    struct Options {
        // Seconds from the video's answer to the box opening.
        float showDelay = 0.6f;
    };

    void Bind(Widgets widgets, Options options);
    const Widgets& widgets() const { return widgets_; }

    engine::Event<> onGiftClose;

    // The skin inside (the exposed gift's), or null for a gift of coins.
    const std::shared_ptr<HC::Core::ISkin>& bestTreasure() const { return bestTreasure_; }
    // The coins inside a coin gift.
    int moneysCount() const { return moneysCount_; }

    void OnEnable() override;
    virtual bool IsAvailable();
    virtual std::string GetScreenName() const { return ""; }
    virtual void InitializeGift(const std::string& headerText, std::shared_ptr<HC::Core::ISkin> giftSkin);
    virtual void TreasureLogic();
    virtual void OpenGift(bool success);
    virtual void OpenGiftTreasure();
    void Reset() override;
    void Hide() override;

    // The video's button; its placement is the screen's object name.
    void WatchAD();
    // From the video to the fade out (false before the video or after the close).
    bool opening() const { return opening_; }

protected:
    Widgets widgets_;
    Options options_;
    engine::Ref<engine::Behaviour> currencyInterface_;
    bool treasurePreview_ = false;
    std::shared_ptr<HC::Core::ISkin> bestTreasure_;
    int moneysCount_ = 0;
    engine::Ref<engine::GameObject> temporalTreasurePreview_;

    void Reveal();
    // A turning model of the skin under treasurePreviewHolder; false when it has none.
    bool ShowPreview(const HC::Core::ISkin* skin);
    bool opening_ = false;
    bool closing_ = false;
};

class UIExposedGift : public UIGift {
public:
    // The names never given by this gift.
    static const std::vector<std::string>& BannedSkins();

    bool IsAvailable() override;
    void Reset() override;
    void TreasureLogic() override;
    void OpenGiftTreasure() override;
    void Hide() override;

private:
    engine::Color previousColor_ = engine::Color::white();
    bool opened_ = false;
};
