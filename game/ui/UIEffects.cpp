/*
 * Animates rewards: sprites flying across the interface, numbers counting in a text and a
 * highlight hopping over items. FlyCoins and FlyObject place their ends with
 * SwitchToRectTransform, take a sprite object from MakeCoin and pass it to Launch. The pool is the
 * state they share: an inactive object is free, an active one is in flight, and Launch frees it by
 * switching it off when its path ends. Counting, bursts and picks run as coroutines that outlive
 * the call, so they hold copies and references instead of relying on the caller.
 */
#include "game/ui/UIEffects.hpp"

#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransformUtility.hpp"

using namespace engine;
using engine::ui::Image;
using engine::ui::RectTransform;

namespace {

// The way from the pivot to the centre of the rect. At width 100 a pivot on the left edge has xMin
// 0 and gives 50; a centred pivot has xMin -50 and gives 0.
Vector2 CentreOffset(const RectTransform* r) {
    Rect rect = r->rect();
    return {rect.width * 0.5f + rect.xMin(), rect.height * 0.5f + rect.yMin()};
}

void SetAlpha(Image* image, float a) {
    Color c = image->color;
    c.a = a;
    image->color = c;
    image->SetAllDirty();
}

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
std::string WholeNumber(float v) {
    return std::to_string(static_cast<long long>(std::llround(v)));
}

}  // namespace

void UIEffects::Awake() {
    instance = this;
}

int UIEffects::SpritesForCoins(int coins) {
    if (coins <= 0) return 0;
    if (coins < 10) return coins;
    if (coins < 40) return 10;
    if (coins < 500) return 15;
    return 25;
}

Vector2 UIEffects::SwitchToRectTransform(const RectTransform* from, const RectTransform* to) {
    // A missing rect gives the zero position, which looks like a valid result to the caller.
    if (!from || !to) return {};
    Vector2 screen =
        ui::RectTransformUtility::WorldToScreenPoint(nullptr, from->position()) + CentreOffset(from);
    Vector2 local;
    ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(to, screen, nullptr, local);
    // local is measured from the pivot of `to`, so it is added to where `to` is now, and the
    // centre offset is taken off to line up centres and not pivots. With `to` at (100, 0), a
    // centred pivot and local (30, -20), the result is (130, -20).
    return to->anchoredPosition() + local - CentreOffset(to);
}

GameObject* UIEffects::MakeCoin(const std::shared_ptr<ui::Sprite>& sprite) {
    GameObject* coin = nullptr;
    // The first free object is reused; a new one is cloned only when all are in flight, so the
    // pool grows to the largest number ever flying at once.
    for (const Ref<GameObject>& g : pool_)
        if (g && !g->activeSelf()) {
            coin = g.get();
            break;
        }
    if (!coin) {
        if (!UICoin) return nullptr;
        coin = Instantiate(UICoin.get(), transform(), false);
        pool_.emplace_back(coin);
    }
    // A null sprite leaves the picture the object already has, which for a reused one comes from
    // its previous flight.
    if (Image* image = coin->GetComponent<Image>())
        if (sprite) image->sprite = sprite;
    // Activating it here also claims it, so the next MakeCoin call of the same burst cannot pick
    // it again.
    coin->SetActive(true);
    return coin;
}

int UIEffects::FlyingCount() const {
    int n = 0;
    for (const Ref<GameObject>& g : pool_)
        n += g && g->activeSelf() ? 1 : 0;
    return n;
}

void UIEffects::Launch(GameObject* coin, Vector3 start, Vector3 mid, Vector3 end, float duration,
                       float manualRotation) {
    auto* rt = coin->transformAs<RectTransform>();
    // A reused object may still have tweens from its last flight; the one-second punch below, for
    // example, outlasts a short path.
    Tweens::Kill(rt);
    rt->set_localScale(Vector3::one());
    rt->set_localRotation(Quaternion::identity());
    rt->set_anchoredPosition3D(start);
    auto pos = [rt] { return rt->anchoredPosition3D(); };
    auto setPos = [rt](Vector3 p) { rt->set_anchoredPosition3D(p); };
    Sequence path = Tweens::CreateSequence();
    // The two legs take 0.33 and 0.77 of duration, so the whole path lasts 1.1 times duration. The
    // height at the middle is fixed at -300, and mid.z is not used.
    path.Append(
        Tweens::To(rt, pos, setPos, Vector3(mid.x, mid.y, -300), duration * 0.33f).SetEase(Ease::OutQuint));
    path.Append(
        Tweens::To(rt, pos, setPos, Vector3(end.x, end.y, 0), duration * 0.77f).SetEase(Ease::InQuint));
    Ref<GameObject> self(coin);
    // Switching the object off is what returns it to the pool.
    path.OnComplete([self] {
        if (self) self->SetActive(false);
        Haptics::Light();
    });
    // Tied to rt so that the Kill at the top of the next launch reaches this path as well.
    path.SetTarget(rt);
    if (Image* image = coin->GetComponent<Image>()) {
        SetAlpha(image, 0);
        Tweens::To(
            image, [image] { return image->color.a; }, [image](float a) { SetAlpha(image, a); }, 1.0f, 0.15f);
    }
    // Zero stands for a random turn of up to two full rounds either way, so a caller cannot ask
    // for no rotation with it.
    const float angle = manualRotation != 0 ? manualRotation : Random::Range(-720.0f, 720.0f);
    Tweens::Rotate(rt, Vector3(0, 0, angle), duration, RotateMode::FastBeyond360);
    // A punch swings out and comes back to the scale it began with, which is why the scale was set
    // to one above.
    Tweens::PunchScale(rt, Vector3(1.2f, 1.2f, 1.2f), 1.0f, 1, 1);
}

void UIEffects::FlyCoins(RectTransform* startRect, RectTransform* endRect, int coinsCount, float duration,
                         std::shared_ptr<ui::Sprite> customSprite, float midPoint,
                         std::optional<Vector3> middleOffset, float startOffset, float manualRotation) {
    // coinsCount is the amount won, not the number of sprites; SpritesForCoins turns 120 into 15.
    if (coinsCount == 0) return;
    StartCoroutine(LaunchRoutine(startRect, endRect, SpritesForCoins(coinsCount), duration,
                                 std::move(customSprite), midPoint, middleOffset, startOffset,
                                 manualRotation));
}

Routine UIEffects::LaunchRoutine(Ref<RectTransform> startRect, Ref<RectTransform> endRect, int count,
                                 float duration, std::shared_ptr<ui::Sprite> customSprite, float midPoint,
                                 std::optional<Vector3> middleOffset, float startOffset,
                                 float manualRotation) {
    // Timed against the first sprite: with a duration of 1 the target starts to punch at 0.975
    // seconds, shortly before that sprite's path ends at 1.1.
    if (RectTransform* target = endRect.get())
        Tweens::PunchScale(target, Vector3(0.2f, 0.2f, 0.2f), 1.5f, 10, 1).SetDelay(duration * 0.975f);
    Haptics::Light();
    for (int i = 0; i < count; ++i) {
        // Either end can be destroyed during the wait below. The burst then stops, while sprites
        // already launched fly on.
        if (!startRect || !endRect) co_return;
        if (GameObject* coin = MakeCoin(customSprite)) {
            auto* rt = coin->transformAs<RectTransform>();
            Vector2 s = SwitchToRectTransform(startRect.get(), rt) + Random::insideUnitCircle() * startOffset;
            Vector2 e = SwitchToRectTransform(endRect.get(), rt);
            // midPoint is the share of the way from start to end, 0.5 being halfway. The scatter
            // of up to 65 units spreads the paths so that the sprites do not follow one line.
            Vector2 m = Vector2::Lerp(s, e, midPoint) + Random::insideUnitCircle() * 65.0f;
            Vector3 mid(m.x, m.y, 0);
            if (middleOffset) mid = mid + *middleOffset;
            Launch(coin, Vector3(s.x, s.y, 0), mid, Vector3(e.x, e.y, 0), duration, manualRotation);
        }
        co_await WaitForSeconds{0.01f};
    }
}

void UIEffects::FlyObject(RectTransform* endRect, float duration, std::shared_ptr<ui::Sprite> sprite,
                          Vector2 startPos, float manualRotation) {
    if (!endRect) return;
    Haptics::Light();
    GameObject* coin = MakeCoin(sprite);
    if (!coin) return;
    auto* rt = coin->transformAs<RectTransform>();
    if (Image* image = coin->GetComponent<Image>()) image->preserveAspect = true;
    rt->set_sizeDelta({50, 50});
    Vector2 e = SwitchToRectTransform(endRect, rt);
    // The turning point lies a tenth of the way along: from x 0 to x 300 it is 30, before the
    // scatter.
    Vector2 m = Vector2::Lerp(startPos, e, 0.1f) + Random::insideUnitCircle() * 65.0f;
    Launch(coin, Vector3(startPos.x, startPos.y, 0), Vector3(m.x, m.y, 0), Vector3(e.x, e.y, 0), duration,
           manualRotation);
}

void UIEffects::TextCounter(ui::Text* text, int from, int to, float time, const std::string& additionalText) {
    if (!text) return;
    StartCoroutine(CounterRoutine(text, from, to, time, additionalText));
}

Routine UIEffects::CounterRoutine(Ref<ui::Text> text, int from, int to, float time,
                                  std::string additionalText) {
    float t = 0;
    // Sorted because a count may run downwards, and the clamp needs its lower bound first.
    const float lo = static_cast<float>(std::min(from, to)), hi = static_cast<float>(std::max(from, to));
    while (true) {
        // A zero duration ends in the first frame (and never divides 0 by 0).
        t = time > 0 ? t + Time::deltaTime() / time : 1.0f;
        // The last frame usually overshoots: counting from 0 to 100, a t of 1.04 gives 104, which
        // the clamp brings back to 100.
        const float v =
            Mathf::Clamp(Mathf::LerpUnclamped(static_cast<float>(from), static_cast<float>(to), t), lo, hi);
        // The text may have been destroyed since the previous frame.
        if (!text) co_return;
        text->text = WholeNumber(v) + additionalText;
        if (t >= 1) co_return;
        co_await NextFrame{};
    }
}

void UIEffects::PlayRandomItemsPickAnimation(std::vector<IPickHighlight*> animatedItems,
                                             std::function<void()> onComplete, float pickAnimationMaxDelay,
                                             float addDurationPerItem, float pickAnimationMaxDuration,
                                             Ease curve) {
    if (animatedItems.empty()) {
        // Nothing to hop over: the pick is over at once.
        if (onComplete) onComplete();
        return;
    }
    // Shared between the tween that raises it and the routine that reads it, both of which run on
    // after this call returns.
    auto delay = std::make_shared<float>(0.0f);
    // Eight items at 0.25 each slow down over 2 seconds, unless pickAnimationMaxDuration is less.
    const float duration = animatedItems.size() == 1
                               ? 0.1f
                               : Mathf::Clamp(addDurationPerItem * static_cast<float>(animatedItems.size()),
                                              0.0f, pickAnimationMaxDuration);
    Tweens::Value(0.1f, pickAnimationMaxDelay, duration, [delay](float v) { *delay = v; })
        .SetEase(curve)
        .SetTarget(this);
    StartCoroutine(
        PickRoutine(std::move(animatedItems), std::move(onComplete), delay, pickAnimationMaxDelay));
}

Routine UIEffects::PickRoutine(std::vector<IPickHighlight*> items, std::function<void()> onComplete,
                               std::shared_ptr<float> delay, float maxDelay) {
    // The delay is tested only after a full pass. The loop relies on the tween bringing *delay up
    // to maxDelay, so killing that tween early would keep it hopping. The items are plain pointers
    // and must live until onComplete.
    while (true) {
        for (IPickHighlight* item : items) {
            // A null item is not highlighted but still takes its beat and its wait.
            if (item) item->HighlightSlot();
            Haptics::Light();
            co_await WaitForSeconds{*delay};
        }
        if (*delay >= maxDelay) break;
    }
    if (onComplete) onComplete();
}
