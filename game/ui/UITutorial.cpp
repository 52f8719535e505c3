/*
 * Plays the hint animations of the tutorial screen. Each hint needs its own widgets and returns
 * quietly without them. Otherwise it fades its canvas group in, starts an endless loop and sets
 * running_. The loops on the swiping hand share one cursor, so KillCursor clears it before a new
 * one is built. HideAll, called by Update on a press when the options ask for it, fades the groups
 * out, stops the loops and clears running_.
 */
#include "game/ui/UITutorial.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Statics.hpp"
#include "engine/input/Input.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/levels/StageManager.hpp"

using namespace engine;
using namespace engine::ui;

namespace HC::Core {

namespace {
Image* ImageOf(RectTransform* r) {
    return r ? r->gameObject()->GetComponent<Image>() : nullptr;
}
Tween RotateZ(RectTransform* r, float degrees, float d) {
    return Tweens::RotateLocal(r, Vector3(0, 0, degrees), d);
}
}  // namespace

bool UITutorial::ShouldShow() {
    return !shownInProcess_ || StageManager::totalLevelsStarted == 0;
}

void UITutorial::Show() {
    // Set here and not in ShouldShow, so merely asking does not use up the first showing.
    shownInProcess_ = true;
    UIScreen::Show();
}

CanvasGroup* UITutorial::SwipeGroup() const {
    // The group is reached through the hand's parent. The result is null when the hand, its parent
    // or the parent's group is absent, so callers test it.
    RectTransform* c = widgets_.cursorSwipe.get();
    Transform* parent = c ? c->parent() : nullptr;
    return parent ? parent->gameObject()->GetComponent<CanvasGroup>() : nullptr;
}

void UITutorial::Start() {
    SwipeAnimation(false);
}

void UITutorial::Update() {
    // Later presses cost nothing: HideAll returns at once when no hint runs.
    if (options_.hideOnClick && Input::GetMouseButtonDown(0)) HideAll();
}

void UITutorial::KillCursor() {
    // Position and rotation tweens are killed by the hand, fades by its image. swipeSway_ then
    // covers either form of SwipeAnimation, the plain sway or the whole two-way sequence.
    if (RectTransform* c = widgets_.cursorSwipe.get()) {
        Tweens::Kill(c);
        if (Image* img = ImageOf(c)) Tweens::Kill(img);
    }
    swipeSway_.Kill();
}

void UITutorial::SwipeAnimation(bool transparent) {
    RectTransform* c = widgets_.cursorSwipe.get();
    if (!c) return;
    running_ = true;
    // The resting place is read only once. On a repeated call the hand may be caught in mid-sway,
    // and the starting point would drift.
    if (!homeKnown_) {
        cursorHome_ = c->anchoredPosition();
        homeKnown_ = true;
    }
    Transform* holder = c->parent();
    if (holder) holder->gameObject()->SetActive(true);
    if (CanvasGroup* g = SwipeGroup()) UITweens::Fade(g, 1, 0.5f).FromValue(0.0f).SetUpdate(true);
    KillCursor();
    if (!transparent) {
        // The sway is relative, so the hand must be back at its resting place first: from x = 0 it
        // swings between 0 and 300.
        c->set_anchoredPosition(cursorHome_);
        swipeSway_ = UITweens::AnchorPosX(c, 300, 1)
                         .SetRelative()
                         .SetEase(Ease::InOutSine)
                         .SetLoops(-1, LoopType::Yoyo)
                         .SetUpdate(true);
        return;
    }
    Image* img = ImageOf(c);
    // One round with an image: swipe left during the first second, tilt back and fade out until
    // 1.3, reappear from 1.7 to 2.0, then the mirrored swipe from 2.2, ending with the fade in
    // from 3.9 to 4.2.
    Sequence s = Tweens::CreateSequence();
    s.Insert(0, UITweens::AnchorPosX(c, -200, 1).SetEase(Ease::OutSine));
    s.Insert(0, RotateZ(c, -55, 0.35f).SetEase(Ease::OutSine));
    s.Insert(1, RotateZ(c, 10, 0.3f).SetEase(Ease::OutBack));
    if (img) {
        s.Insert(1, UITweens::Fade(img, 0, 0.3f));
        // The jump back to the centre comes as the fade out ends (1 + 0.3), so it is not seen.
        // Without an image there is no fade to cover it, and the jump is left out.
        s.InsertCallback(1.3f, [c] { c->set_anchoredPosition({0, c->anchoredPosition().y}); });
        s.Insert(1.7f, UITweens::Fade(img, 1, 0.3f));
    }
    s.Insert(2.2f, UITweens::AnchorPosX(c, 200, 1).SetEase(Ease::OutSine));
    s.Insert(2.2f, RotateZ(c, 55, 0.35f).SetEase(Ease::OutSine));
    s.Insert(3.2f, RotateZ(c, 10, 0.3f).SetEase(Ease::OutBack));
    if (img) {
        s.Insert(3.2f, UITweens::Fade(img, 0, 0.3f));
        s.InsertCallback(3.5f, [c] { c->set_anchoredPosition({0, c->anchoredPosition().y}); });
        s.Insert(3.9f, UITweens::Fade(img, 1, 0.3f));
    }
    s.SetLoops(-1, LoopType::Restart).SetUpdate(true).SetTarget(this);
    // Kept in the same handle as the plain sway, so KillCursor stops whichever of the two is
    // running.
    swipeSway_ = s;
}

void UITutorial::SwipeOneDirection(bool right, const std::string& text) {
    RectTransform* c = widgets_.cursorSwipe.get();
    if (!c) return;
    running_ = true;
    if (Transform* holder = c->parent()) holder->gameObject()->SetActive(true);
    // KillCursor does not touch this handle, so the previous one-way loop is ended separately
    // before the hand is posed again.
    swipeSeque.Kill();
    KillCursor();
    if (CanvasGroup* g = SwipeGroup()) UITweens::Fade(g, 1, 0.5f).FromValue(0.0f).SetUpdate(true);
    // A swipe to the right runs from -150 by +300 to 150; one to the left is its mirror image.
    const float startX = right ? -150.0f : 150.0f;
    const float distance = right ? 300.0f : -300.0f;
    // A killed loop can leave the hand displaced, tilted or half faded, so position, angle and
    // colour are all set afresh.
    c->set_anchoredPosition({startX, 18});
    c->set_localEulerAngles({0, 0, 10});
    Image* img = ImageOf(c);
    if (img) img->color = Color(1, 1, 1, 1);
    if (!text.empty())
        if (Text* t = widgets_.tutorTextSwipe.get()) t->text = text;
    TrailRenderer* trail = widgets_.swipeLine.get();
    Transform* trailT = trail ? trail->transform() : nullptr;
    if (trailT) {
        // Only x is aligned with the hand's start; the trail keeps its own height and depth.
        Vector3 p = trailT->localPosition();
        trailT->set_localPosition({startX, p.y, p.z});
    }
    Ref<TrailRenderer> trailRef(trail);
    Sequence s = Tweens::CreateSequence();
    s.InsertCallback(0, [trailRef] {
        if (TrailRenderer* t = trailRef.get()) {
            t->emitting = true;
            t->gameObject()->SetActive(true);
        }
    });
    s.Insert(0, UITweens::AnchorPosX(c, distance, 1).SetRelative().SetEase(Ease::OutSine));
    if (trailT)
        s.Insert(0, Tweens::MoveLocal(trailT, trailT->localPosition() + Vector3(distance, 0, 0), 1)
                        .SetEase(Ease::OutSine));
    s.Insert(0, RotateZ(c, right ? 55.0f : -55.0f, 0.35f).SetEase(Ease::OutSine));
    s.Insert(1, RotateZ(c, 10, 0.3f).SetEase(Ease::OutBack));
    if (img) s.Insert(1, UITweens::Fade(img, 0, 0.3f));
    // The trail stops emitting before it is carried back at 1.4, or the return would draw a line
    // across the hint.
    s.InsertCallback(1.1f, [trailRef] {
        if (TrailRenderer* t = trailRef.get()) t->emitting = false;
    });
    // The image has faded out by 1.3, so hand and trail go back unseen: for a right swipe 150 -
    // 300 = -150, the start again. The callback at 0 shows the trail once more.
    s.InsertCallback(1.4f, [c, trailRef, distance] {
        if (TrailRenderer* t = trailRef.get()) {
            t->gameObject()->SetActive(false);
            Vector3 p = t->transform()->localPosition();
            t->transform()->set_localPosition({p.x - distance, p.y, p.z});
        }
        c->set_anchoredPosition(c->anchoredPosition() - Vector2(distance, 0));
    });
    if (img) s.Insert(2, UITweens::Fade(img, 1, 0.3f));
    // Follows the fade in that ends at 2.3, so with an image the hand rests until 2.6 before the
    // next swipe.
    s.AppendInterval(0.3f);
    s.SetLoops(-1, LoopType::Restart).SetUpdate(true).SetTarget(this);
    swipeSeque = s;
}

void UITutorial::ClickAnimatation() {
    CanvasGroup* g = widgets_.clickGroup.get();
    RectTransform* hand = widgets_.cursorClick.get();
    if (!g || !hand) return;
    running_ = true;
    g->gameObject()->SetActive(true);
    UITweens::Fade(g, 1, 0.3f).FromValue(0.0f).SetUpdate(true);
    sequence.Kill();
    CanvasGroup* waves = widgets_.clickWaves.get();
    Ref<RectTransform> handRef(hand);
    Ref<CanvasGroup> wavesRef(waves);
    Sequence s = Tweens::CreateSequence();
    // The press: the hand shrinks from 1.3 to its normal size. The callback after it starts the
    // waves and lets the hand grow back.
    s.Append(Tweens::Scale(hand, 1.0f, 0.6f).FromValue(Vector3::one() * 1.3f).SetEase(Ease::InOutSine));
    s.AppendCallback([handRef, wavesRef] {
        if (CanvasGroup* w = wavesRef.get()) {
            // Two yoyo loops of 0.3 make one flash of 0.6, as long as the waves take to grow to
            // 1.8.
            UITweens::Fade(w, 1, 0.3f)
                .FromValue(0.0f)
                .SetLoops(2, LoopType::Yoyo)
                .SetEase(Ease::OutCubic)
                .SetUpdate(true);
            Tweens::Scale(w->transform(), 1.8f, 0.6f)
                .FromValue(Vector3::one())
                .SetEase(Ease::OutCubic)
                .SetUpdate(true);
        }
        if (RectTransform* h = handRef.get())
            Tweens::Scale(h, 1.3f, 0.6f).SetEase(Ease::InOutSine).SetUpdate(true);
    });
    // The tweens started in the callback are not part of the sequence, so it has to wait for them:
    // 0.6 for the release and 0.6 of rest. Without this the next press would start on top of the
    // release.
    s.AppendInterval(0.6f + 0.6f);
    s.SetLoops(-1, LoopType::Restart).SetUpdate(true).SetTarget(this);
    sequence = s;
}

void UITutorial::InfinityCursor() {
    CanvasGroup* g = widgets_.infinityGroup.get();
    RectTransform* c = widgets_.infinityCursor.get();
    if (!g || !c) return;
    g->gameObject()->SetActive(true);
    UITweens::Fade(g, 1, 0.35f).FromValue(0.0f).SetUpdate(true);
    // Offsets from where the cursor stands, as the tween is relative. The last point is zero, so
    // each lap closes where it began and the restart shows no jump.
    const std::vector<Vector3> path = {{0.35f, 0.35f, 0},  {0, 0.6f, 0},     {-0.9f, 0, 0},
                                       {-1.25f, 0.35f, 0}, {-0.9f, 0.6f, 0}, {0, 0, 0}};
    Tweens::Path(
        c, [c] { return Vector3(c->anchoredPosition().x, c->anchoredPosition().y, 0); },
        [c](Vector3 p) {
            c->set_anchoredPosition({p.x, p.y});
        },
        path, 2, PathType::CatmullRom, 10, PathOrientation::SideScroller2D,
        [c](Quaternion q) { c->set_localRotation(q); })
        .SetRelative()
        .SetSpeedBased()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart)
        .SetUpdate(true);
    running_ = true;
}

void UITutorial::HideAll() {
    if (!running_) return;
    if (CanvasGroup* g = SwipeGroup()) UITweens::Fade(g, 0, 0.5f).SetUpdate(true);
    if (CanvasGroup* g = widgets_.infinityGroup.get()) {
        Ref<RectTransform> cursor = widgets_.infinityCursor;
        // The cursor keeps circling while its group fades. Only then is it stopped and put at a
        // fixed spot, from which the next relative path starts.
        UITweens::Fade(g, 0, 0.35f).SetUpdate(true).OnComplete([cursor] {
            if (RectTransform* c = cursor.get()) {
                Tweens::Kill(c);
                c->set_anchoredPosition({52.2f, -56.5f});
            }
        });
    }
    if (CanvasGroup* g = widgets_.clickGroup.get()) {
        Ref<CanvasGroup> ref(g);
        // Switched off only after the fade, which would otherwise not be seen.
        UITweens::Fade(g, 0, 0.35f).SetUpdate(true).OnComplete([ref] {
            if (CanvasGroup* c = ref.get()) c->gameObject()->SetActive(false);
        });
    }
    KillCursor();
    swipeSeque.Kill();
    sequence.Kill();
    running_ = false;
}

}  // namespace HC::Core

namespace {
// The tutorial shows again, as in a fresh process.
[[maybe_unused]] const bool registeredStatics = engine::Statics::Add(
    "UITutorial", engine::Statics::Order::Game, [] { HC::Core::UITutorial::ResetForTests(); });
}  // namespace
