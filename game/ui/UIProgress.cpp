/*
 * Keeps a row of step points and a slider in line with one progress index. Bind comes first, then
 * Initialize sets the number of steps and draws the state at a given index, and each
 * ProgressToNext moves on by one. The current point pulses with an endless tween, so a point's
 * tweens are killed before it takes its finished look. The slider shows the index divided by the
 * number of steps.
 */
#include "game/ui/UIProgress.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"

using namespace engine;
using namespace engine::ui;

void UIProgress::Bind(Widgets widgets, Options options) {
    widgets_ = std::move(widgets);
    options_ = std::move(options);
}

// Step 2 of 5 gives 0.4; the casts keep the division from dropping to 0. The result is not
// clamped, and a total of zero or less gives 0 instead of dividing.
float UIProgress::CurrentProgress() const {
    if (widgets_.points.empty() || maxPoints_ <= 0) return 0;
    return static_cast<float>(currentProgress_) / static_cast<float>(maxPoints_);
}

// Falls back to the image's own object when it has no parent, and is null only without an image.
GameObject* UIProgress::Holder(const ProgressPoint& p) {
    Image* img = p.progressPoint.get();
    if (!img) return nullptr;
    Transform* parent = img->transform()->parent();
    return parent ? parent->gameObject() : img->gameObject();
}

// Ends the endless fade on the image and the scale tween on the holder. A killed scale stays where
// it stopped, hence the return to one.
void UIProgress::KillPoint(const ProgressPoint& p) {
    if (Image* img = p.progressPoint.get()) Tweens::Kill(img);
    if (GameObject* h = Holder(p)) {
        Tweens::Kill(h->transform());
        h->transform()->set_localScale(Vector3::one());
    }
}

// Hides every point, so Initialize only turns on what the new run needs and points past its total
// stay hidden.
void UIProgress::Reset() {
    for (const ProgressPoint& p : widgets_.points) {
        if (Image* img = p.progressPoint.get()) img->color = Color(1, 1, 1, 0);
        if (GameObject* h = Holder(p)) h->SetActive(false);
        if (Image* icon = p.progressPointIcon.get()) icon->transform()->set_localScale(Vector3::one());
    }
}

void UIProgress::ShowPercent(float value) {
    if (!widgets_.progressText) return;
    char buf[16];
    // Rounds to a whole percent: 0.256 reads "26%".
    std::snprintf(buf, sizeof buf, "%.0f%%", static_cast<double>(value * 100));
    widgets_.progressText->text = buf;
}

void UIProgress::Initialize(int progress, int totalPoints,
                            const std::vector<std::shared_ptr<Sprite>>* icons) {
    Reset();
    const int count = static_cast<int>(widgets_.points.size());
    // Kept as given even when fewer points are laid out: with 10 steps and 7 points, 7 are shown
    // but the slider still divides by 10.
    maxPoints_ = totalPoints;
    for (int i = 0; i < totalPoints && i < count; ++i) {
        const ProgressPoint& p = widgets_.points[i];
        if (icons && i < static_cast<int>(icons->size()))
            if (Image* icon = p.progressPointIcon.get()) icon->sprite = (*icons)[i];
        if (GameObject* h = Holder(p)) h->SetActive(true);
    }
    // Before any advance the index is -1, which fails the range check and skips this.
    if (currentPointIndex_ >= 0 && currentPointIndex_ < count) {
        const ProgressPoint& p = widgets_.points[currentPointIndex_];
        if (Image* img = p.progressPoint.get()) img->sprite = options_.completeSprite;
        KillPoint(p);
    }
    // With progress 2, points 0 to 2 become opaque, but only 0 and 1 take the finished icon; point
    // 2 is the current one.
    for (int i = 0; i <= progress && i < count; ++i) {
        const ProgressPoint& p = widgets_.points[i];
        if (Image* img = p.progressPoint.get()) img->color = Color(1, 1, 1, 1);
        if (i < progress)
            if (Image* icon = p.progressPointIcon.get()) {
                icon->sprite = options_.completeIcon;
                icon->transform()->set_localScale(Vector3::one() * options_.completeScale);
            }
    }
    if (progress >= 0 && progress < count) {
        const ProgressPoint& p = widgets_.points[progress];
        if (Image* img = p.progressPoint.get()) {
            img->sprite = options_.currentSprite;
            // Swings between opaque and clear without end, so it runs until KillPoint stops it.
            if (options_.currentPointFadeAnimation)
                UITweens::Fade(img, 0, 1.2f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
        }
        if (GameObject* h = Holder(p)) Tweens::Scale(h->transform(), 1.35f, 0.6f).SetEase(Ease::InOutSine);
    }
    currentProgress_ = progress;
    // Without a slider the percentage is left alone too.
    if (Slider* s = widgets_.progressSlider.get()) {
        s->set_value(CurrentProgress());
        ShowPercent(CurrentProgress());
    }
}

void UIProgress::ProgressToNext(bool withSlider) {
    const int count = static_cast<int>(widgets_.points.size());
    if (currentProgress_ >= 0 && currentProgress_ < count) {
        const ProgressPoint& p = widgets_.points[currentProgress_];
        // The pulse has to stop first, or its endless fade would go on writing the alpha against
        // the fade below.
        KillPoint(p);
        if (Image* img = p.progressPoint.get()) {
            img->sprite = options_.completeSprite;
            img->color = Color(1, 1, 1, 0);
            UITweens::Fade(img, 1, 0.15f);
        }
        if (Image* icon = p.progressPointIcon.get()) {
            Ref<Image> iconRef(icon);
            std::shared_ptr<Sprite> done = options_.completeIcon;
            // The icon shrinks to nothing in 0.35 s, changes sprite while it has no size, and
            // grows back from 0.4 s, so the swap is not seen.
            Tweens::Scale(icon->transform(), 0.0f, 0.35f).OnComplete([iconRef, done] {
                if (Image* i = iconRef.get()) i->sprite = done;
            });
            Tweens::Scale(icon->transform(), options_.completeScale, 0.35f).SetDelay(0.4f);
        }
        const int next = currentProgress_ + 1;
        if (next < maxPoints_ && next < count) {
            // The index is captured by value because currentProgress_ moves on below, before this
            // call fires.
            Tweens::DelayedCall(
                1.0f,
                [this, next] {
                    const ProgressPoint& n = widgets_.points[next];
                    if (Image* img = n.progressPoint.get()) {
                        img->sprite = options_.currentSprite;
                        // Reset left upcoming points clear, so this pulse rises from 0 to 1, where
                        // the one in Initialize starts opaque and falls.
                        if (options_.currentPointFadeAnimation)
                            UITweens::Fade(img, 1, 0.6f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
                    }
                    if (GameObject* h = Holder(n))
                        Tweens::Scale(h->transform(), 1.1f, 0.6f).SetEase(Ease::InOutSine);
                },
                true)
                .SetTarget(this);
            currentPointIndex_ = currentProgress_;
        }
    }
    // Also counts when the last point finishes: with 5 steps the index goes from 4 to 5 and the
    // slider reaches 100%.
    currentProgress_ += 1;
    if (withSlider) MoveProgress(CurrentProgress());
}

void UIProgress::MoveProgress(float progress) {
    Slider* s = widgets_.progressSlider.get();
    if (!s) return;
    // A slide still under way is dropped, and the new one carries on from where the slider stands.
    Tweens::Kill(s);
    // Speed-based, so 0.5 is a rate and not a time: going from 0.4 to 0.6 takes 0.4 s. The text
    // reads the slider itself, so the two agree throughout.
    UITweens::Value(s, progress, 0.5f).SetSpeedBased().SetEase(Ease::InOutSine).OnUpdate([this] {
        if (Slider* sl = widgets_.progressSlider.get()) ShowPercent(sl->value());
    });
}
