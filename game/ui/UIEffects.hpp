#pragma once
// The reward animations shared by the screens: bursts of coin sprites flying from one place of the
// interface to another, numbers counting in a text, and the random-pick highlight that hops over
// a row of items and slows down.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Routine.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"

// An item the random pick can land on (shop slots).
class IPickHighlight {
public:
    virtual ~IPickHighlight() = default;
    virtual void HighlightSlot() = 0;
};

class UIEffects : public engine::Behaviour {
public:
    static inline engine::Ref<UIEffects> instance;

    // The template cloned for every flying sprite; it carries an Image.
    engine::Ref<engine::GameObject> UICoin;

    // How many sprites a burst of `coins` flies: 1-9 one each, 10-39 ten, 40-499 fifteen, 500+ 25.
    static int SpritesForCoins(int coins);

    void FlyCoins(engine::ui::RectTransform* startRect, engine::ui::RectTransform* endRect, int coinsCount,
                  float duration, std::shared_ptr<engine::ui::Sprite> customSprite, float midPoint,
                  std::optional<engine::Vector3> middleOffset = std::nullopt, float startOffset = 0,
                  float manualRotation = 0);
    // One sprite, 50 x 50, from startPos (in the effect layer's space) to endRect.
    void FlyObject(engine::ui::RectTransform* endRect, float duration,
                   std::shared_ptr<engine::ui::Sprite> sprite, engine::Vector2 startPos,
                   float manualRotation = 0);
    // The anchored position, in `to`'s parent space, at which `to` sits over the centre of `from`.
    static engine::Vector2 SwitchToRectTransform(const engine::ui::RectTransform* from,
                                                 const engine::ui::RectTransform* to);
    // Counts the text from `from` to `to` over `time` seconds of game time, whole numbers, followed by
    // additionalText; the last value shown is exactly `to`.
    void TextCounter(engine::ui::Text* text, int from, int to, float time, const std::string& additionalText);
    // Hops over the items, waiting a delay that grows along `curve` from 0.1 to pickAnimationMaxDelay;
    // each pass starts again at the first item until the delay has grown fully, so the last item is
    // always the last one highlighted. Then onComplete.
    void PlayRandomItemsPickAnimation(std::vector<IPickHighlight*> animatedItems,
                                      std::function<void()> onComplete, float pickAnimationMaxDelay,
                                      float addDurationPerItem, float pickAnimationMaxDuration,
                                      engine::Ease curve);

    // Sprites that are flying now (tests).
    int FlyingCount() const;

    void Awake() override;

private:
    engine::Routine LaunchRoutine(engine::Ref<engine::ui::RectTransform> startRect,
                                  engine::Ref<engine::ui::RectTransform> endRect, int count, float duration,
                                  std::shared_ptr<engine::ui::Sprite> customSprite, float midPoint,
                                  std::optional<engine::Vector3> middleOffset, float startOffset,
                                  float manualRotation);
    engine::Routine CounterRoutine(engine::Ref<engine::ui::Text> text, int from, int to, float time,
                                   std::string additionalText);
    engine::Routine PickRoutine(std::vector<IPickHighlight*> items, std::function<void()> onComplete,
                                std::shared_ptr<float> delay, float maxDelay);
    engine::GameObject* MakeCoin(const std::shared_ptr<engine::ui::Sprite>& sprite);
    void Launch(engine::GameObject* coin, engine::Vector3 start, engine::Vector3 mid, engine::Vector3 end,
                float duration, float manualRotation);
    std::vector<engine::Ref<engine::GameObject>> pool_;
};
