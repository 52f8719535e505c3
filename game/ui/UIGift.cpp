/*
 * Runs a gift screen from opening to closing. Enabling it resets the widgets, picks a reward and
 * starts the box bouncing; a rewarded video then leads through OpenGift, a delayed Reveal and
 * OpenGiftTreasure to Hide, which fades out and switches the object off. The flags opening_ and
 * closing_ keep these steps from overlapping, and bestTreasure_ decides the reward: a skin when
 * set, coins when null. UIExposedGift overrides the reward steps to show its skin before the box
 * opens, and calls the base steps when it has to fall back to coins.
 */
#include "game/ui/UIGift.hpp"

#include <algorithm>

#include "engine/anim/Animator.hpp"
#include "engine/core/Random.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/MoneyType.hpp"
#include "game/core/UserData.hpp"
#include "game/services/ADManager.hpp"
#include "game/services/EventsManager.hpp"
#include "game/ui/UIKeys.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMoneys.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UITools.hpp"

using namespace engine;
using namespace engine::ui;
using engine::ui::UITweens;

namespace {

HC::Core::AudioHandler* Sound() {
    return HC::Core::AudioHandler::instance.get();
}

void Play(const char* clip) {
    if (auto* audio = Sound()) audio->PlayClip(clip);
}

// Accepts a null screen, so callers can pass a module lookup straight in.
void FadeCanvas(UIScreen* screen, float alpha) {
    if (screen && screen->canvas) UITweens::Fade(screen->canvas.get(), alpha, 0.35f).SetUpdate(true);
}

// Incremental loops each carry on from the last angle, and linear easing hides the seam between
// turns. With no last loop, the spin goes on until Tweens::Kill is called on the transform.
void SpinForever(Transform* t, float seconds) {
    Tweens::RotateLocal(t, Vector3(0, 360, 0), seconds, RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental)
        .SetUpdate(true);
}

}  // namespace

// ---- the coin gift ---------------------------------------------------------------------------

void UIGift::Bind(Widgets widgets, Options options) {
    widgets_ = std::move(widgets);
    options_ = std::move(options);
}

void UIGift::OnEnable() {
    // Filled only when still unset, so a currency source assigned earlier is kept.
    if (!currencyInterface_) currencyInterface_ = Ref<Behaviour>(UserData::instance.get());
    if (IsAvailable()) {
        FadeCanvas(UIManager::GetModule<UIMoneys>(), 0);
        FadeCanvas(UIKeys::Live(), 0);
        // IsAvailable has just run, so an override can choose bestTreasure_ there and have it
        // passed on here.
        InitializeGift(GetScreenName(), bestTreasure_);
    } else {
        // With nothing to give, listeners still hear the close, so whatever waits on this gift can
        // go on. The money and key displays were not faded out on this path, so Hide is not needed
        // to bring them back.
        onGiftClose.Invoke();
        gameObject()->SetActive(false);
    }
}

bool UIGift::IsAvailable() {
    return true;
}

// Undoes what an earlier showing left behind: the hidden button, the shrunken box pieces, the
// revealed treasure and both state flags. InitializeGift calls it first and then sets its own
// starting values on top.
void UIGift::Reset() {
    if (CanvasGroup* b = widgets_.buttonCanvas.get()) {
        b->gameObject()->SetActive(true);
        b->interactable = true;
        b->alpha = 1;
    }
    if (widgets_.rubiesCountGroup) widgets_.rubiesCountGroup->alpha = 1;
    if (CanvasGroup* t = widgets_.treasureCanvas.get()) {
        // Tweens are killed on both the canvas group and its transform, because Reveal fades the
        // one and scales the other. A leftover tween would overwrite the values set below.
        Tweens::Kill(t);
        Tweens::Kill(t->transform());
        t->alpha = 0;
        t->transform()->set_localScale(Vector3::zero());
    }
    // The decline link starts transparent and unpressable; InitializeGift then hands it to
    // RevealDeclineLink.
    if (Text* no = widgets_.noThanks.get()) {
        Tweens::Kill(no);
        no->color = Color(1, 1, 1, 0);
        if (auto* b = no->GetComponent<ui::Button>()) b->interactable = false;
    }
    if (widgets_.itemFX) widgets_.itemFX->gameObject()->SetActive(true);
    if (Transform* box = widgets_.gift.get()) {
        box->gameObject()->SetActive(true);
        box->set_localScale(Vector3::one());
        // Both levels are checked before the nested GetChild calls, so a box without pieces is
        // simply skipped.
        if (box->childCount() > 0 && box->GetChild(0)->childCount() > 0) {
            Transform* pieces = box->GetChild(0)->GetChild(0);
            for (int i = 0; i < pieces->childCount(); ++i) {
                Tweens::Kill(pieces->GetChild(i));
                pieces->GetChild(i)->set_localScale(Vector3::one());
            }
        }
    }
    opening_ = false;
    closing_ = false;
}

void UIGift::InitializeGift(const std::string& headerText, std::shared_ptr<HC::Core::ISkin> giftSkin) {
    Reset();
    if (CanvasGroup* g = widgets_.group ? widgets_.group.get() : canvas.get()) {
        // Stops any fade still running on the group, so two tweens don't drive its alpha at once.
        Tweens::Kill(g);
        g->alpha = 0;
        UITweens::Fade(g, 1, 0.35f).SetUpdate(true);
    }
    if (!headerText.empty() && widgets_.header) widgets_.header->text = headerText;
    if (Transform* box = widgets_.gift.get()) {
        // The spin and bounce loop without end, so old ones must go before new ones start on the
        // same transform.
        Tweens::Kill(box);
        box->set_localScale(Vector3::zero());
        box->set_localRotation(Quaternion::identity());
        // Growth takes 0.5 s, and the bounce below is delayed by the same 0.5 s so that the two
        // scale tweens don't overlap.
        Tweens::Scale(box, 2.0f, 0.5f).SetUpdate(true);
        SpinForever(box, 3);
        // The box bounces to its clip.
        Tweens::PunchScale(box, Vector3(0.12f, -0.12f, 0), 0.917f, 2, 1)
            .SetDelay(0.5f)
            .SetLoops(-1)
            .SetUpdate(true);
        if (auto* audio = Sound()) audio->PlayRapid("giftJump", 0.917f);
    }
    if (widgets_.itemFX) widgets_.itemFX->Play();
    if (widgets_.adButton) widgets_.adButton->PlayAnimation(true);
    if (widgets_.treasureTextCanvas) widgets_.treasureTextCanvas->alpha = 0;
    if (Text* no = widgets_.noThanks.get()) RevealDeclineLink(no, 3.0f);
    // Must come after Reset and before TreasureLogic, which reads bestTreasure_ to choose between
    // skin and coins.
    bestTreasure_ = std::move(giftSkin);
    TreasureLogic();
}

// Prepares the reward's look without granting anything. A skin supplies its icon and leaves
// moneysCount_ untouched; without one, a coin amount is rolled and written to the label, and
// OpenGiftTreasure later pays that same amount.
void UIGift::TreasureLogic() {
    if (bestTreasure_) {
        if (widgets_.treasureIcon) {
            widgets_.treasureIcon->gameObject()->SetActive(true);
            widgets_.treasureIcon->sprite = bestTreasure_->GetIcon();
        }
        if (widgets_.RubiesIcon) widgets_.RubiesIcon->gameObject()->SetActive(false);
        return;
    }
    if (widgets_.treasureIcon) widgets_.treasureIcon->gameObject()->SetActive(false);
    // The upper bound is exclusive: with 300 and 450 the roll gives 300 to 449.
    moneysCount_ = Random::Range(kMinCoins, kMaxCoinsExclusive);
    if (widgets_.rubiesText) widgets_.rubiesText->text = "+" + std::to_string(moneysCount_);
}

void UIGift::WatchAD() {
    if (opening_ || closing_) return;
    // The answer can arrive after this screen is gone, so the callback holds a Ref and checks it
    // instead of using a bare this.
    Ref<UIGift> self(this);
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (self) self->OpenGift(success);
        },
        gameObject()->name);
}

void UIGift::OpenGift(bool success) {
    // A failed video closes the gift without a reward. This is tested before the state flags, so
    // it also cancels an opening that is waiting for Reveal.
    if (!success) {
        Hide();
        return;
    }
    // A second successful answer stops here, so one gift can't schedule two reveals and pay twice.
    if (opening_ || closing_) return;
    opening_ = true;
    if (Transform* box = widgets_.gift.get()) {
        // Ends the endless spin and bounce before the opening animation takes over the box.
        Tweens::Kill(box);
        if (widgets_.giftAnimator) widgets_.giftAnimator->SetTrigger("open");
        Play("giftOpen");
        if (auto* audio = Sound()) audio->StopRapidPlay();
    }
    if (CanvasGroup* b = widgets_.buttonCanvas.get()) {
        b->interactable = false;
        b->gameObject()->SetActive(false);
    }
    // Reveal waits for showDelay, 0.6 s by default. From there the 3 s display and the 0.55 s fade
    // bring the whole sequence to about 4.15 s.
    Tweens::DelayedCall(options_.showDelay, this, &UIGift::Reveal, true);
}

bool UIGift::ShowPreview(const HC::Core::ISkin* skin) {
    // One model at a time: while temporalTreasurePreview_ is set this returns false. Hide's
    // finishing step destroys the model and clears the field, which lets the next showing build a
    // new one.
    if (!skin || temporalTreasurePreview_ || !widgets_.treasurePreviewHolder) return false;
    SkinPrefab preview = skin->GetPreview();
    if (!preview) return false;
    GameObject* model = preview(widgets_.treasurePreviewHolder.get());
    if (!model) return false;
    temporalTreasurePreview_ = model;
    model->transform()->set_localScale(Vector3::zero());
    Tweens::Scale(model->transform(), 1.0f, 0.5f).SetUpdate(true);
    SpinForever(model->transform(), 3);
    return true;
}

void UIGift::Reveal() {
    // Hide clears opening_, so a Reveal still pending when the gift closes does nothing and pays
    // nothing.
    if (!opening_) return;
    if (Transform* box = widgets_.gift.get()) {
        if (box->childCount() > 0 && box->GetChild(0)->childCount() > 0) {
            Transform* pieces = box->GetChild(0)->GetChild(0);
            for (int i = 0; i < pieces->childCount(); ++i)
                Tweens::Scale(pieces->GetChild(i), 0.0f, 1.0f)
                    .SetDelay(0.75f)
                    .SetUpdate(UpdateType::Late, true);
        }
        Ref<Transform> boxRef(box);
        Tweens::DelayedCall(
            1.65f,
            [boxRef] {
                if (boxRef) boxRef->gameObject()->SetActive(false);
            },
            true);
    }
    // The tests short-circuit, so a model is built only when previews are on and there is a skin.
    // In the other cases the treasure canvas is scaled and faded in instead.
    const bool model = treasurePreview_ && bestTreasure_ && ShowPreview(bestTreasure_.get());
    if (!model)
        if (CanvasGroup* t = widgets_.treasureCanvas.get()) {
            Tweens::Scale(t->transform(), 1.5f, 0.5f).SetEase(Ease::OutBack).SetUpdate(true);
            UITweens::Fade(t, 1, 0.5f).SetUpdate(true);
        }
    if (widgets_.treasureTextCanvas && bestTreasure_) {
        if (widgets_.treasureNameText) widgets_.treasureNameText->text = bestTreasure_->GetName();
        UITweens::Fade(widgets_.treasureTextCanvas.get(), 1, 0.3f).SetUpdate(true);
    }
    if (widgets_.openGiftFX) widgets_.openGiftFX->Play();
    // Reports coin gifts only; moneysCount_ holds the amount about to be paid.
    if (!bestTreasure_) EventsManager::SendEvent_gift("moneyGift", std::to_string(moneysCount_), 0);
    if (RectTransform* r = widgets_.rays.get()) {
        Tweens::Kill(r);
        Tweens::RotateLocal(r, Vector3(0, 0, 360), 5, RotateMode::LocalAxisAdd)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental)
            .SetUpdate(true);
    }
    Haptics::Light();
    // A virtual call: the exposed gift unlocks its skin here, while the plain one pays coins.
    OpenGiftTreasure();
    Tweens::DelayedCall(3.0f, this, &UIGift::Hide, true);
}

void UIGift::OpenGiftTreasure() {
    if (ParticleSystem* fx = widgets_.itemFX.get()) {
        fx->Stop(true);
        fx->gameObject()->SetActive(false);
    }
    // The cast gives null when the stored behaviour is missing or is no ICurrency, and then no
    // coins are added.
    if (!bestTreasure_)
        if (auto* wallet = dynamic_cast<ICurrency*>(currencyInterface_.get()))
            wallet->AddMoneys(moneysCount_, MoneyType::MainCurrency, 1.0f);
    Play("moneyGet");
}

void UIGift::Hide() {
    // Makes a repeated close harmless, including the delayed call from Reveal when the screen is
    // already closing or inactive.
    if (closing_ || !gameObject()->activeSelf()) return;
    // Set before onGiftClose fires, so a listener that calls Hide again returns at the guard.
    // Listeners run while the screen is still visible, before its fade.
    closing_ = true;
    opening_ = false;
    onGiftClose.Invoke();
    if (Transform* box = widgets_.gift.get()) {
        if (auto* audio = Sound()) audio->StopRapidPlay();
        if (box->localScale().x != 0) {
            Tweens::Kill(box);
            Tweens::Scale(box, 0.0f, 0.2f).SetUpdate(true);
        }
    }
    if (ParticleSystem* fx = widgets_.itemFX.get()) {
        if (fx->gameObject()->activeSelf()) fx->gameObject()->SetActive(false);
        fx->Stop(true);
    }
    if (GameObject* model = temporalTreasurePreview_.get())
        if (model->transform()->localScale().x != 0) {
            Tweens::Kill(model->transform());
            Tweens::Scale(model->transform(), 0.0f, 0.2f).SetUpdate(true);
        }
    if (widgets_.buttonCanvas) widgets_.buttonCanvas->interactable = false;
    if (widgets_.treasureCanvas) UITweens::Fade(widgets_.treasureCanvas.get(), 0, 0.55f).SetUpdate(true);
    FadeCanvas(UIManager::GetModule<UIMoneys>(), 1);
    FadeCanvas(UIKeys::Live(), 1);
    Ref<UIGift> self(this);
    // Cleanup waits for the fade to end, so the model and icons don't vanish while still on view.
    // Both reward icons are switched back on because TreasureLogic hides one of them.
    auto finish = [self] {
        if (!self) return;
        if (self->widgets_.gift) Tweens::Kill(self->widgets_.gift.get());
        if (GameObject* model = self->temporalTreasurePreview_.get()) {
            Tweens::Kill(model->transform());
            GameObject::Destroy(model);
        }
        self->temporalTreasurePreview_ = nullptr;
        self->gameObject()->SetActive(false);
        if (self->widgets_.treasureIcon) self->widgets_.treasureIcon->gameObject()->SetActive(true);
        if (self->widgets_.RubiesIcon) self->widgets_.RubiesIcon->gameObject()->SetActive(true);
        if (self->widgets_.rays) Tweens::Kill(self->widgets_.rays.get());
        if (self->widgets_.adButton) self->widgets_.adButton->StopAnimation(true);
        self->closing_ = false;
    };
    // Without a canvas group there is no fade to wait for, so the cleanup runs at once.
    if (CanvasGroup* g = widgets_.group ? widgets_.group.get() : canvas.get())
        UITweens::Fade(g, 0, 0.55f).SetUpdate(true).OnComplete(finish);
    else
        finish();
}

// ---- the exposed gift ------------------------------------------------------------------------

const std::vector<std::string>& UIExposedGift::BannedSkins() {
    // Built on the first call and kept from then on, so TreasureLogic can pass its address.
    static const std::vector<std::string> banned = {"Piggy", "Panda", "Froggy"};
    return banned;
}

// This pick ignores the banned list and only settles whether the gift can appear. TreasureLogic
// draws again with the list, so the skin shown may differ from this one.
bool UIExposedGift::IsAvailable() {
    UITools* tools = UITools::Live();
    bestTreasure_ = tools ? tools->GetRandomSkin() : nullptr;
    return bestTreasure_ != nullptr;
}

void UIExposedGift::Reset() {
    // The base runs first because it hides the treasure canvas; the lines below show it again,
    // since this gift displays its reward before opening.
    UIGift::Reset();
    if (widgets_.treasureIcon) widgets_.treasureIcon->gameObject()->SetActive(true);
    if (widgets_.RubiesIcon) widgets_.RubiesIcon->gameObject()->SetActive(false);
    if (widgets_.rays) widgets_.rays->gameObject()->SetActive(false);
    if (CanvasGroup* t = widgets_.treasureCanvas.get()) {
        t->alpha = 1;
        t->transform()->set_localScale(Vector3::one());
    }
    if (widgets_.rubiesCountGroup) widgets_.rubiesCountGroup->alpha = 0;
}

void UIExposedGift::TreasureLogic() {
    Play("exposedGift_show");
    UITools* tools = UITools::Live();
    bestTreasure_ = tools ? tools->GetRandomSkin(&BannedSkins()) : nullptr;
    if (!bestTreasure_) {
        // Only banned skins are left: the gift holds coins instead, shown before opening like a skin.
        if (widgets_.rubiesCountGroup) widgets_.rubiesCountGroup->alpha = 1;
        if (widgets_.RubiesIcon) widgets_.RubiesIcon->gameObject()->SetActive(true);
        // bestTreasure_ is null here, so the base hides the skin icon and rolls the coins.
        UIGift::TreasureLogic();
        if (widgets_.treasureNameText) widgets_.treasureNameText->text = "";
        return;
    }
    if (widgets_.treasureNameText) widgets_.treasureNameText->text = bestTreasure_->GetName();
    // InitializeGift has just set this alpha to 0, so the name shows only when a skin was found.
    if (widgets_.treasureTextCanvas) widgets_.treasureTextCanvas->alpha = 1;
    // A model replaces the flat icon; the sprite is the fallback when none could be built.
    if (ShowPreview(bestTreasure_.get())) {
        if (widgets_.treasureIcon) widgets_.treasureIcon->gameObject()->SetActive(false);
    } else if (widgets_.treasureIcon) {
        widgets_.treasureIcon->sprite = bestTreasure_->GetIcon();
    }
}

void UIExposedGift::OpenGiftTreasure() {
    Play("treasure_open");
    if (!bestTreasure_) {
        UIGift::OpenGiftTreasure();
        return;
    }
    if (UITools* tools = UITools::Live()) {
        tools->UnlockSkin(bestTreasure_.get(), true);
        tools->SelectSkin(bestTreasure_.get());
    }
    if (ParticleSystem* fx = widgets_.itemFX.get()) {
        // Saved before the tween starts turning the effect white, so that Hide can put the colour
        // back.
        previousColor_ = fx->main.startColor.color();
        Tweens::Value(0, 1, 0.3f,
                      [this, fx](float t) {
                          fx->main.startColor =
                              ParticleSystem::MinMaxGradient(Color::Lerp(previousColor_, Color::white(), t));
                      })
            .SetTarget(fx)
            .SetUpdate(true);
    }
    // Tells Hide that previousColor_ holds a colour to restore. The coin path returns earlier and
    // leaves it false.
    opened_ = true;
    if (GameObject* model = temporalTreasurePreview_.get()) {
        Transform* t = model->transform();
        Tweens::Scale(t, 1.3f, 0.6f).SetEase(Ease::OutBack, 6).SetUpdate(true);
        // Shrinking starts at 2.5 s and ends at 2.8 s, before the Hide that Reveal schedules at 3
        // s. Hide then finds a scale of 0 and skips its own shrink.
        Tweens::Scale(t, 0.0f, 0.3f).SetDelay(2.5f).SetUpdate(true);
    }
}

void UIExposedGift::Hide() {
    UIGift::Hide();
    if (opened_) {
        if (ParticleSystem* fx = widgets_.itemFX.get()) {
            fx->main.startColor = ParticleSystem::MinMaxGradient(previousColor_);
            fx->main.simulationSpeed = 1;
        }
        opened_ = false;
    }
}
