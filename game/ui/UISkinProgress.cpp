/*
 * Keeps a skin's progress as a number and moves the bars and the percentage text towards it.
 * InitializeProgress places everything at a starting value without animation, and ProgressNext
 * adds one step, starts the tweens and stores the new value. Bind has to come before both, since
 * they work on the widgets it hands over. The number changes at once while the bars catch up, and
 * the completion handler reads the number.
 */
#include "game/ui/UISkinProgress.hpp"

#include <cstdio>

#include "engine/core/GameObject.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/SavedValues.hpp"
#include "game/ui/UIManager.hpp"

using namespace engine;
using namespace engine::ui;

void UISkinProgress::Bind(Widgets widgets, Options options) {
    widgets_ = std::move(widgets);
    options_ = options;
}

float UISkinProgress::SavedProgress() {
    return SavedValues::Float(kSavedKey, 0.0f, 0.0f, 1.0f);
}

// Rounds to a whole percent: 0.35 shows as "35%". The doubled sign in the format prints one
// percent sign.
void UISkinProgress::ShowPercent(float value) {
    if (!widgets_.itemProgress) return;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%.0f%%", static_cast<double>(value * 100));
    widgets_.itemProgress->text = buf;
}

void UISkinProgress::InitializeProgress(std::optional<float> startProgress,
                                        std::optional<float> progressPerMove, HC::Core::ISkin* skin,
                                        float skinScale) {
    // A given start wins over the saved one, and is not itself stored until the next advance.
    const float start = startProgress ? *startProgress : SavedProgress();
    // The new step replaces the bound one and stays for later advances.
    if (progressPerMove) options_.progressValue = *progressPerMove;
    itemProgressValue_ = start;
    if (Image* fill = widgets_.itemFill.get()) {
        Tweens::Kill(fill);
        fill->fillAmount = start;
    }
    if (Slider* s = widgets_.itemSliderFill.get()) {
        Tweens::Kill(s);
        s->set_value(start);
    }
    if (Image* icon = widgets_.itemIcon.get()) {
        // Without a skin, or without a texture for it, the icon keeps its earlier picture; the
        // scale is applied either way.
        if (skin) {
            // The skin's picture is its extra data 0: a sprite over the whole texture.
            auto texture = skin->GetAdditionalData<std::shared_ptr<Texture2D>>(0);
            if (texture)
                icon->sprite = Sprite::Create(
                    texture,
                    Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                    Vector2(0.5f, 0.5f));
        }
        icon->transform()->set_localScale(Vector3::one() * skinScale);
    }
    currentSkin_ = skin;
    ShowPercent(start);
}

void UISkinProgress::Animate(Tween tween, bool speedBased) {
    Ref<UISkinProgress> self(this);
    tween.SetEase(Ease::Linear).SetTarget(this).OnComplete([self] {
        // Tests the stored value, which may be past full: 0.9 plus a step of 0.2 gives 1.1 and
        // still counts as complete.
        if (self && self->itemProgressValue_ >= 1) self->onProgressComplete.Invoke(self->currentSkin_);
    });
    // The tween's time is then read as a speed: a step of 0.2 at 0.5 units a second takes 0.4 s.
    if (speedBased) tween.SetSpeedBased();
}

void UISkinProgress::ProgressNext(float time, bool speedBased) {
    itemProgressValue_ += options_.progressValue;
    // The target is taken from the running total, not from the bar, so a step begun before the
    // last one finished loses nothing.
    const float target = itemProgressValue_;
    Ref<UISkinProgress> self(this);
    auto tick = [] {
        if (HC::Core::AudioHandler* audio = HC::Core::AudioHandler::instance.get())
            audio->PlayClip(kTickClip);
    };
    if (Image* fill = widgets_.itemFill.get()) {
        Tweens::Kill(fill);
        Ref<Image> ref(fill);
        Tween t = UITweens::FillAmount(fill, target, time).OnUpdate([self, ref, tick] {
            if (!self || !ref) return;
            // The text follows the bar's present position, so it counts up with the animation
            // instead of jumping to the target.
            self->ShowPercent(ref->fillAmount);
            UIManager::ContinuousThrum(0.1f, tick);
        });
        Animate(t, speedBased);
    }
    if (Slider* s = widgets_.itemSliderFill.get()) {
        Tweens::Kill(s);
        Ref<Slider> ref(s);
        Tween t = UITweens::Value(s, target, time).OnUpdate([self, ref, tick] {
            if (!self || !ref) return;
            self->ShowPercent(ref->value());
            UIManager::ContinuousThrum(0.1f, tick);
        });
        Animate(t, speedBased);
    }
    // Saved before the bar moves: a close mid-animation keeps the step.
    PlayerPrefs::SetFloat(kSavedKey, itemProgressValue_);
}
