#include "game/ui/UIReviveScreen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Application.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "game/levels/StageManager.hpp"
#include "game/services/ADManager.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"

using namespace engine;
using namespace engine::ui;
using HC::Core::TimeManager;
using HC::Core::User;

bool UIReviveScreen::isReviveReady() const {
    const User* session = User::instance.get();
    const bool online = session ? session->InternetConnection()
                                : Application::internetReachability() != NetworkReachability::NotReachable;
    return !reviveSucceded_ && online;
}

Button* UIReviveScreen::DeclineButton() const {
    Text* t = widgets_.noThanks.get();
    return t ? t->gameObject()->GetComponentInParent<Button>(true) : nullptr;
}

// The -1 for a closed screen stays below any real open time, which starts at 0.
float UIReviveScreen::OpenFor() const {
    return open_ ? Time::unscaledTime() - openedAt_ : -1.0f;
}

int UIReviveScreen::SecondsLeft() const {
    // The clamp holds the full count through the initial delay and stops it at zero. Rounding up
    // keeps a started second on display: with 3.2 seconds left it shows 4, and 0 appears only when
    // all is drained.
    const float drained = std::clamp(OpenFor() - kCountdownDelay, 0.0f, kCountdown);
    return static_cast<int>(std::ceil(kCountdown - drained));
}

void UIReviveScreen::Update() {
    if (Text* t = widgets_.counterText.get(); t && open_) t->text = std::to_string(SecondsLeft());
}

void UIReviveScreen::Show() {
    // Checked before anything appears: a refused offer must not leave an empty screen up.
    if (!isReviveReady()) {
        if (onReviveFailed) onReviveFailed();
        return;
    }
    if (gameObject()->activeSelf()) return;
    UIScreen::Show();
    ShowReviveScreen();
}

void UIReviveScreen::Reset() {
    if (Image* c = widgets_.counterProgressCenter.get()) c->transform()->set_localScale(Vector3::one());
    if (UIPerfectButton* b = widgets_.reviveButton.get()) b->transform()->set_localScale(Vector3::one());
}

void UIReviveScreen::OfferAfterCrash(std::function<void()> onFailed) {
    // Stored before the check, since a refused offer calls it straight away.
    onReviveFailed = std::move(onFailed);
    if (!isReviveReady()) {
        if (onReviveFailed) onReviveFailed();
        return;
    }
    TimeManager::PlaySlowmotion(kCrashTimeScale, kCrashSlowdown, Ease::OutQuad, nullptr);
    // The call goes through Show, which checks readiness again, as the connection can be lost
    // during the delay.
    Tweens::DelayedCall(
        kOfferDelay, [this] { Show(); }, true)
        .SetTarget(this);
}

void UIReviveScreen::ShowReviveScreen() {
    Reset();
    open_ = true;
    openedAt_ = Time::unscaledTime();
    if (Text* h = widgets_.header.get()) {
        const HC::Core::StageManager* stages = HC::Core::StageManager::instance.get();
        h->text = "LEVEL " + std::to_string(stages ? stages->currentStageID : 0) + " FAILED";
    }
    if (Image* b = widgets_.blackout.get()) b->set_enabled(true);
    if (Image* c = widgets_.counterProgressCenter.get()) {
        const Vector3 laidOut = c->transform()->localScale();
        Tweens::Scale(c->transform(), laidOut, 0.3f)
            .FromValue(Vector3::zero())
            .SetEase(Ease::OutBack)
            .SetDelay(0.4f)
            .SetUpdate(true);
    }
    if (UIPerfectButton* b = widgets_.reviveButton.get()) {
        if (Button* button = b->button.get()) button->interactable = true;
        Ref<UIPerfectButton> ref(b);
        const Vector3 laidOut = b->transform()->localScale();
        Tweens::Scale(b->transform(), laidOut, 0.3f)
            .FromValue(Vector3::zero())
            .SetEase(Ease::OutBack)
            .SetDelay(0.8f)
            .SetUpdate(true)
            .OnComplete([ref] {
                if (UIPerfectButton* p = ref.get()) p->PlayAnimation(true);
            });
    }
    for (Image* fill : {widgets_.counterProgressLine.get(), widgets_.counterProgressCenter.get()}) {
        if (!fill) continue;
        fill->fillAmount = 1;
        UITweens::FillAmount(fill, 0, kCountdown)
            .SetEase(Ease::Linear)
            .SetDelay(kCountdownDelay)
            .SetUpdate(true);
    }
    if (Button* decline = DeclineButton()) decline->interactable = false;
    if (Text* t = widgets_.noThanks.get()) {
        t->color = Color(1, 1, 1, 0);
        Ref<Text> textRef(t);
        Ref<UIReviveScreen> self(this);
        Tweens::DelayedCall(
            kDeclineDelay,
            [self, textRef] {
                if (!self || !self->open_) return;
                if (Button* decline = self->DeclineButton()) decline->interactable = true;
                if (Text* text = textRef.get()) UITweens::Fade(text, 0.5f, 1).SetUpdate(true);
            },
            true)
            .SetTarget(this);
    }
    closeTween_.Kill();
    closeTween_ = Tweens::DelayedCall(
                      kAutoClose, [this] { CloseReviveScreen(true); }, true)
                      .SetTarget(this);
}

void UIReviveScreen::Revive_Watch() {
    if (!open_) return;
    if (CanvasGroup* g = canvas.get()) g->interactable = false;
    closeTween_.Kill();
    Ref<UIReviveScreen> self(this);
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (UIReviveScreen* s = self.get()) s->Revive_Callback(success);
        },
        kPlacement);
}

void UIReviveScreen::Revive_Callback(bool success) {
    // The video service may answer twice (false at the close, then true at a late reward): a reward
    // counts only while the offer is still open, and only once.
    if (!open_) return;
    if (!success) {
        if (CanvasGroup* g = canvas.get()) g->interactable = true;
        return;
    }
    reviveSucceded_ = true;
    // The race manager answers the revive by pausing behind its fade; the race must not stay paused.
    if (User* session = User::instance.get()) {
        pauseToken_.Remove();
        pauseToken_ = session->onGamePaused.Add(this, [this] { ResumeAfterRevivePause(); });
        session->Revive();
    }
    CloseReviveScreen(false);
    if (auto* hud = UIManager::GetModule<HC::Core::UIGame>()) hud->Show();
}

void UIReviveScreen::ResumeAfterRevivePause() {
    // Removed at the first pause, so a pause the player makes later is not undone.
    pauseToken_.Remove();
    Tweens::DelayedCall(
        kResumeDelay,
        [] {
            User* session = User::instance.get();
            // The session is read again after the delay, and the race resumes only if it is still
            // paused and neither won nor lost in the meantime.
            if (session && !session->gameIsRunning && !session->gameWinned && !session->gameFailed)
                session->ResumeGame();
        },
        true)
        .SetTarget(this);
}

void UIReviveScreen::CloseReviveScreen(bool gameOver) {
    open_ = false;
    if (Button* decline = DeclineButton()) decline->interactable = false;
    closeTween_.Kill();
    if (UIPerfectButton* b = widgets_.reviveButton.get()) b->StopAnimation(true);
    if (gameOver) {
        TimeManager::PlaySlowmotion(1, 0, Ease::Linear, nullptr);
        if (Image* b = widgets_.blackout.get()) b->set_enabled(false);
        if (onReviveFailed) onReviveFailed();
    }
    Hide();
}
