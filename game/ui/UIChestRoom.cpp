#include "game/ui/UIChestRoom.hpp"

#include <cstdio>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/MoneyType.hpp"
#include "game/core/UserData.hpp"
#include "game/levels/StageManager.hpp"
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

void Play(const char* clip) {
    if (auto* audio = HC::Core::AudioHandler::instance.get()) audio->PlayClip(clip);
}

void FadeMoneyCounter(float alpha) {
    if (UIMoneys* moneys = UIManager::GetModule<UIMoneys>())
        if (moneys->canvas) UITweens::Fade(moneys->canvas.get(), alpha, 0.25f).SetUpdate(true);
}

// OpenChestRoom switches this on and CloseChestRoom switches it off. The two must stay paired, or
// the interface camera keeps the room's projection after the visit.
void SetInterfaceOrthographic(bool orthographic) {
    if (HC::Core::CameraManager* cameras = HC::Core::CameraManager::instance.get())
        if (cameras->uiCamera) cameras->uiCamera->orthographic = orthographic;
}

// The shortest decimal form of a float: 150 for 150.0, 2.5 for 2.5.
std::string ShortFloat(float value) {
    // %g keeps six significant digits, so a count of 1000000 would show as 1e+06. The buffer has
    // room for the longest such text.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

}  // namespace

// ---- a chest ---------------------------------------------------------------------------------

void UIChest::ShowChest(float delay) {
    Transform* t = transform();
    Tweens::Kill(t);
    t->set_localScale(Vector3::zero());
    Tweens::Scale(t, 1.0f, 0.75f).SetEase(Ease::OutBack).SetDelay(delay).SetUpdate(true);
    if (Transform* pivot = widgets_.chestPivot.get()) {
        Tweens::Kill(pivot);
        pivot->set_localRotation(Quaternion::identity());
        Ref<UIChest> self(this);
        Tween spin = Tweens::RotateLocal(pivot, Vector3(0, 720, 0), 1.2f, RotateMode::FastBeyond360)
                         .SetDelay(delay * 0.5f)
                         .SetUpdate(true)
                         .OnComplete([self] {
                             if (self && self->widgets_.chestAnimation)
                                 self->widgets_.chestAnimation->SetTrigger("idle");
                         });
        if (options_.spinCurve.length() > 0) spin.SetEase(options_.spinCurve);
    }
}

void UIChest::ResetChest() {
    if (Transform* pivot = widgets_.chestPivot.get()) {
        Tweens::Kill(pivot);
        pivot->set_localScale(Vector3::one());
        pivot->set_localRotation(Quaternion::identity());
    }
    if (Transform* l = widgets_.lid.get()) {
        Tweens::Kill(l);
        l->set_localRotation(Quaternion::identity());
    }
    if (widgets_.itemUI) widgets_.itemUI->alpha = 0;
    isDone_ = false;
    if (widgets_.goldText && widgets_.goldText->transform()->parent())
        widgets_.goldText->transform()->parent()->gameObject()->SetActive(true);
    if (widgets_.goldIcon)
        if (auto* r = dynamic_cast<ui::RectTransform*>(widgets_.goldIcon->transform())) {
            r->set_anchoredPosition({0, 0});
            r->set_sizeDelta({75, 75});
        }
}

void UIChest::FillTreasure(std::shared_ptr<ui::Sprite> itemIcon, float count) {
    if (widgets_.goldIcon) widgets_.goldIcon->sprite = std::move(itemIcon);
    if (widgets_.goldText) widgets_.goldText->text = ShortFloat(count);
    if (count == 0) {
        if (widgets_.goldText && widgets_.goldText->transform()->parent())
            widgets_.goldText->transform()->parent()->gameObject()->SetActive(false);
        if (widgets_.goldIcon)
            if (auto* r = dynamic_cast<ui::RectTransform*>(widgets_.goldIcon->transform())) {
                r->set_anchoredPosition({0, -8});
                r->set_sizeDelta({125, 125});
            }
    }
}

void UIChest::OnPointerDown(ui::PointerEventData&) {
    OpenChest();
}

void UIChest::OpenChest() {
    UIChestRoom* room = chestRoom_.get();
    if (isDone_ || !room || room->collectedKeys() <= 0 || !room->ready()) return;
    Play("chest_open");
    Haptics::Medium();
    isDone_ = true;
    Ref<UIChest> self(this);
    Tweens::DelayedCall(
        1.0f,
        [self] {
            if (!self) return;
            if (self->widgets_.openEffect) self->widgets_.openEffect->Play();
            if (self->widgets_.chestAnimation) self->widgets_.chestAnimation->SetTrigger("open");
        },
        true);
    if (Transform* l = widgets_.lid.get()) {
        Tweens::Kill(l);
        Tweens::RotateLocal(l, Vector3(0, 0, 35), 0.3f).SetDelay(1.0f).SetEase(Ease::OutBack).SetUpdate(true);
    }
    if (Transform* pivot = widgets_.chestPivot.get()) {
        Tweens::Kill(pivot);
        Tweens::RotateLocal(pivot, Vector3(0, 45, 0), 0.35f)
            .SetDelay(1.3f)
            .SetEase(Ease::OutBack)
            .SetUpdate(true);
        Tweens::Scale(pivot, 0.0f, 0.5f).SetDelay(1.4f).SetUpdate(true);
    }
    if (widgets_.itemUI) UITweens::Fade(widgets_.itemUI.get(), 1, 0.35f).SetDelay(1.4f).SetUpdate(true);
    room->GiveTreasure(this, 1.4f);
}

void UIChest::HideChest() {
    Tweens::Kill(transform());
    Tweens::Scale(transform(), 0.0f, 0.25f).SetEase(Ease::OutSine).SetUpdate(true);
}

// ---- the room --------------------------------------------------------------------------------

void UIChestRoom::Bind(Widgets widgets, Options options) {
    widgets_ = std::move(widgets);
    options_ = std::move(options);
}

UIChestRoom* UIChestRoom::Live() {
    return UIManager::GetModule<UIChestRoom>();
}

bool UIChestRoom::RollBestPrize(int attempt, int keysBefore, int stageID) {
    if (attempt >= 2) return true;
    // The roll is 0 to 99, so "below 51" is 51 chances in 100.
    if (attempt == 1) return Random::Range(0, 100) < 51;
    // Rolled before the first-levels rule is looked at, so the shared generator advances by one
    // whether or not that rule decides the result.
    const bool hit = Random::Range(0, 100) < 11;
    // On the first levels the last key of the first set always finds it, so a new player sees it.
    return hit || (keysBefore == 1 && stageID < 5);
}

void UIChestRoom::Awake() {
    if (!currencyInterface_) currencyInterface_ = Ref<Behaviour>(UserData::instance.get());
    InitializeChestRoom();
}

void UIChestRoom::OnEnable() {
    Reset();
}

void UIChestRoom::InitializeChestRoom() {
    chests_.clear();
    Transform* grid = widgets_.chestsGrid ? widgets_.chestsGrid->transform() : transform();
    for (int i = 0; i < kChests; ++i) {
        UIChest* chest = options_.chestPrefab ? options_.chestPrefab(grid)
                                              : GameObject::Create("Chest", grid)->AddComponent<UIChest>();
        if (!chest) continue;
        chest->chestRoom_ = this;
        chests_.emplace_back(chest);
    }
}

void UIChestRoom::Reset() {
    bestRewardDone_ = false;
    bestTreasure_ = nullptr;
    if (widgets_.noThanksText) {
        widgets_.noThanksText->color = Color(1, 1, 1, 0);
        if (auto* b = widgets_.noThanksText->GetComponent<ui::Button>()) b->interactable = false;
    }
    if (widgets_.choseChestGroup) widgets_.choseChestGroup->alpha = 1;
    if (widgets_.GetKeyAD) widgets_.GetKeyAD->transform()->set_localScale(Vector3::zero());
    for (const Ref<UIChest>& c : chests_)
        if (c) c->ResetChest();
    for (const Ref<ui::RectTransform>& icon : widgets_.keysIcons)
        if (icon && icon->childCount() > 0) icon->GetChild(0)->set_localScale(Vector3::one());
    if (widgets_.treasurePopupGroup) widgets_.treasurePopupGroup->gameObject()->SetActive(false);
}

void UIChestRoom::OpenChestRoom(const HC::Core::ISkin*) {
    FadeMoneyCounter(1);
    Play("chestRoom_open");
    open_ = true;
    gameObject()->SetActive(true);
    if (CanvasGroup* g = widgets_.chestRoomGroup ? widgets_.chestRoomGroup.get() : canvas.get()) {
        g->gameObject()->SetActive(true);
        Tweens::Kill(g);
        g->alpha = 0;
        g->interactable = true;
        UITweens::Fade(g, 1, 0.8f).SetUpdate(true);
    }
    SetInterfaceOrthographic(true);
    collectedKeys_ = kKeysPerSet;
    for (size_t i = 0; i < chests_.size(); ++i)
        if (chests_[i]) chests_[i]->ShowChest(0.1f * static_cast<float>(i));
    for (size_t i = 0; i < widgets_.keysIcons.size(); ++i)
        if (RectTransform* icon = widgets_.keysIcons[i].get()) {
            Tweens::Kill(icon);
            icon->set_localScale(Vector3::zero());
            Tweens::Scale(icon, 1.0f, 0.45f)
                .SetEase(Ease::OutBack)
                .SetDelay(1.5f + 0.15f * static_cast<float>(i))
                .SetUpdate(true);
        }
    Ref<UIChestRoom> self(this);
    Tweens::DelayedCall(
        1.5f,
        [self] {
            if (!self) return;
            self->ready_ = true;
            Play("chestRoom_showKeys");
        },
        true);
    UITools* tools = UITools::Live();
    bestTreasure_ = tools ? tools->GetRandomSkin() : nullptr;
    if (bestTreasure_) {
        if (widgets_.bestTreasureIcon) {
            widgets_.bestTreasureIcon->sprite = bestTreasure_->GetIcon();
            widgets_.bestTreasureIcon->gameObject()->SetActive(true);
        }
        if (widgets_.treasurePopupIcon) widgets_.treasurePopupIcon->sprite = bestTreasure_->GetIcon();
        if (widgets_.bestRubies) widgets_.bestRubies->gameObject()->SetActive(false);
    } else {
        if (widgets_.bestTreasureIcon) widgets_.bestTreasureIcon->gameObject()->SetActive(false);
        if (widgets_.bestRubies) widgets_.bestRubies->gameObject()->SetActive(true);
    }
}

void UIChestRoom::GiveTreasure(UIChest* chest, float delay) {
    if (!chest) return;
    HC::Core::StageManager* stages = HC::Core::StageManager::instance.get();
    const bool hit = RollBestPrize(attempt_, collectedKeys_, stages ? stages->currentStageID : 0);
    Ref<UIChestRoom> self(this);
    if (hit && bestTreasure_ && !bestRewardDone_) {
        chest->FillTreasure(bestTreasure_->GetIcon(), 0);
        if (UITools* tools = UITools::Live()) {
            tools->UnlockSkin(bestTreasure_.get(), true);
            tools->SelectSkin(bestTreasure_.get());
        }
        bestRewardDone_ = true;
        Tweens::DelayedCall(
            delay + 0.6f,
            [self] {
                if (self) self->ShowPopup();
            },
            true);
    } else if (!options_.chestTreasures.empty()) {
        const ChestTreasure& prize = options_.chestTreasures[static_cast<size_t>(
            Random::Range(0, static_cast<int>(options_.chestTreasures.size())))];
        chest->FillTreasure(prize.icon, static_cast<float>(prize.count));
        chest->chestTreasure_ = prize;
        Ref<UIChest> chestRef(chest);
        const int count = prize.count;
        Tweens::DelayedCall(
            delay + 0.2f,
            [self, chestRef, count] {
                if (!self) return;
                if (auto* wallet = dynamic_cast<ICurrency*>(self->currencyInterface_.get()))
                    wallet->AddMoneys(count, MoneyType::MainCurrency, 0);
                if (UIMoneys* moneys = UIManager::GetModule<UIMoneys>();
                    moneys && chestRef && chestRef->widgets_.goldText)
                    moneys->FlyMoneys(chestRef->widgets_.goldText.get(), count, MoneyType::MainCurrency);
                Play("moneyGet");
            },
            true);
    }
    collectedKeys_ -= 1;
    if (collectedKeys_ >= 0 && collectedKeys_ < static_cast<int>(widgets_.keysIcons.size()))
        if (RectTransform* icon = widgets_.keysIcons[static_cast<size_t>(collectedKeys_)].get())
            if (icon->childCount() > 0)
                Tweens::Scale(icon->GetChild(0), 0.0f, 0.25f).SetDelay(0.3f).SetUpdate(true);
    if (collectedKeys_ <= 0)
        Tweens::DelayedCall(
            delay + 0.5f,
            [self] {
                if (self) self->ShowOptions();
            },
            true);
}

void UIChestRoom::ShowOptions() {
    Ref<UIChestRoom> self(this);
    // The offer stands a while; a player who takes nothing is not left in an empty room.
    offerTried_ = false;
    autoCloseTween_.Kill();
    autoCloseTween_ = Tweens::DelayedCall(
        attempt_ >= 2 ? 1.7f : options_.offerSeconds,
        [self] {
            if (self) self->CloseChestRoom();
        },
        true);
    if (attempt_ >= 2) return;
    if (UIPerfectButton* ad = widgets_.GetKeyAD.get()) {
        Ref<UIPerfectButton> adRef(ad);
        Tweens::Kill(ad->transform());
        Tweens::Scale(ad->transform(), 1.0f, 0.5f).SetEase(Ease::OutBack).SetUpdate(true).OnComplete([adRef] {
            if (adRef) adRef->PlayAnimation(true);
        });
    }
    if (widgets_.choseChestGroup) UITweens::Fade(widgets_.choseChestGroup.get(), 0, 0.35f).SetUpdate(true);
    if (Text* no = widgets_.noThanksText.get()) {
        if (auto* b = no->GetComponent<ui::Button>()) b->interactable = false;
        noThanksTween_.Kill();
        noThanksTween_ = RevealDeclineLink(no, 3.0f);
    }
}

void UIChestRoom::AddKeys_Watch() {
    // Two sets by video at most: the third set is the room's last.
    if (attempt_ >= 2 || collectedKeys_ > 0 || !open_) return;
    Ref<UIChestRoom> self(this);
    // The video holds the room open; if none comes, the offer stands again for its while.
    autoCloseTween_.Kill();
    if (widgets_.GetKeyAD && widgets_.GetKeyAD->button) widgets_.GetKeyAD->button->interactable = false;
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (!self) return;
            if (!success && self->open_) {
                if (self->widgets_.GetKeyAD && self->widgets_.GetKeyAD->button)
                    self->widgets_.GetKeyAD->button->interactable = true;
                self->autoCloseTween_ = Tweens::DelayedCall(
                    self->options_.offerSeconds,
                    [self] {
                        if (self) self->CloseChestRoom();
                    },
                    true);
            }
            self->AddKeys_Callback(success);
        },
        kPlacement);
}

void UIChestRoom::AddKeys_Callback(bool success) {
    if (!success || attempt_ >= 2) return;
    if (UIPerfectButton* ad = widgets_.GetKeyAD.get()) {
        Tweens::Kill(ad->transform());
        ad->StopAnimation(true);
        Tweens::Scale(ad->transform(), 0.0f, 0.35f).SetUpdate(true);
    }
    if (Text* no = widgets_.noThanksText.get()) {
        Tweens::Kill(no);
        UITweens::Fade(no, 0, 0.35f).SetUpdate(true);
        if (auto* b = no->GetComponent<ui::Button>()) b->interactable = false;
    }
    if (CanvasGroup* c = widgets_.choseChestGroup.get()) {
        Tweens::Kill(c);
        UITweens::Fade(c, 1, 0.35f).SetUpdate(true);
    }
    noThanksTween_.Kill();
    Play("chestRoom_showKeys");
    attempt_ += 1;
    collectedKeys_ = kKeysPerSet;
    for (size_t i = 0; i < widgets_.keysIcons.size(); ++i)
        if (RectTransform* icon = widgets_.keysIcons[i].get()) {
            if (icon->childCount() > 0) icon->GetChild(0)->set_localScale(Vector3::one());
            Tweens::Kill(icon);
            icon->set_localScale(Vector3::zero());
            Tweens::Scale(icon, 1.0f, 0.45f)
                .SetEase(Ease::OutBack)
                .SetDelay(0.15f * static_cast<float>(i))
                .SetUpdate(true);
        }
}

void UIChestRoom::ShowPopup() {
    CanvasGroup* group = widgets_.treasurePopupGroup.get();
    if (!group || !bestTreasure_) return;
    group->gameObject()->SetActive(true);
    Tweens::Kill(group);
    group->alpha = 0;
    UITweens::Fade(group, 1, 0.35f).SetUpdate(true);
    if (RectTransform* popup = widgets_.treasurePopup.get()) {
        Tweens::Kill(popup);
        popup->set_localScale(Vector3::zero());
        Tweens::Scale(popup, 1.0f, 0.45f).SetEase(Ease::OutBack).SetUpdate(true);
    }
    if (widgets_.popupRays) widgets_.popupRays->Play();
    Play("treasure_open");
    Haptics::Light();
    // The pop-up leaves by itself, so the room never waits on it.
    Tweens::DelayedCall(2.5f, this, &UIChestRoom::ClosePopup, true);
}

void UIChestRoom::ClosePopup() {
    CanvasGroup* group = widgets_.treasurePopupGroup.get();
    if (!group || !group->gameObject()->activeSelf()) return;
    UITweens::Fade(group, 0, 0.35f).SetUpdate(true);
    Ref<CanvasGroup> groupRef(group);
    if (RectTransform* popup = widgets_.treasurePopup.get()) {
        Tweens::Kill(popup);
        Tweens::Scale(popup, 0.0f, 0.35f).SetDelay(0.1f).SetUpdate(true).OnComplete([groupRef] {
            if (groupRef) groupRef->gameObject()->SetActive(false);
        });
    } else {
        group->gameObject()->SetActive(false);
    }
}

void UIChestRoom::CloseChestRoom() {
    if (!open_) return;
    open_ = false;
    autoCloseTween_.Kill();
    EventsManager::SendEvent_gift("chestRoom", bestTreasure_ ? bestTreasure_->GetName() : "money", 0);
    if (UIKeys* keys = UIKeys::Live()) {
        keys->ReturnKeys(collectedKeys_);
        keys->UpdateKeys(false);
    }
    SetInterfaceOrthographic(false);
    onChestRoomClose.Invoke();
    FadeMoneyCounter(0);
    if (widgets_.GetKeyAD) widgets_.GetKeyAD->StopAnimation(true);
    noThanksTween_.Kill();
    for (const Ref<UIChest>& c : chests_)
        if (c) c->HideChest();
    CanvasGroup* g = widgets_.chestRoomGroup ? widgets_.chestRoomGroup.get() : canvas.get();
    if (!g) {
        gameObject()->SetActive(false);
        return;
    }
    g->interactable = false;
    Ref<UIChestRoom> self(this);
    UITweens::Fade(g, 0, 0.3f).SetDelay(0.1f).SetUpdate(true).OnComplete([self] {
        if (self) self->gameObject()->SetActive(false);
    });
}

bool UIChestRoom::Confirm() {
    if (!open_ || !ready_) return false;
    if (collectedKeys_ > 0) {
        std::vector<UIChest*> closed = ClosedChests();
        if (closed.empty()) return false;
        closed.front()->OpenChest();
        return true;
    }
    if (offerTried_) {
        CloseChestRoom();
        return true;
    }
    UIPerfectButton* ad = widgets_.GetKeyAD.get();
    if (!ad || !ad->button || !ad->button->IsInteractable() || ad->transform()->localScale().x < 0.9f)
        return false;
    offerTried_ = true;
    ad->button->Press();
    return true;
}

std::vector<UIChest*> UIChestRoom::ClosedChests() const {
    std::vector<UIChest*> out;
    for (const Ref<UIChest>& c : chests_)
        if (c && !c->isDone()) out.push_back(c.get());
    return out;
}
