// How a shop item becomes owned: a random buy on the current page (coins, or one rewarded video),
// coins for a video, a video item's own videos, and direct unlocks for the other reward screens.
#include "engine/core/Log.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/services/ADManager.hpp"
#include "game/services/EventsManager.hpp"
#include "game/ui/UIEffects.hpp"
#include "game/ui/UIShop.hpp"

using engine::Haptics;
using engine::Tweens;
using engine::Vector3;

namespace {

constexpr const char* kSkinType = "weapon_skin";

}  // namespace

void UIShop::Buy() {
    Buy(true, true);
}

void UIShop::Buy(bool getMoneys, bool changePrice) {
    // A second press during a draw stops here, before the rules are asked to charge again.
    if (isRunning_) return;
    // The rules charge and move the price now; the screen shows the draw, then the winner.
    std::vector<UIShopItem*> candidates =
        Rules().StartRandomBuy(currentCategory_, currentPage_, getMoneys, changePrice);
    // Nothing to draw leaves isRunning_ false and the controls untouched; GetSkinForADVideo relies
    // on that flag to know it must restore the controls itself.
    if (candidates.empty()) return;
    isRunning_ = true;
    SetInteractive(false);

    // Held as weak-checked references, because the pick animation outlasts this call and a slot
    // may be gone by the time it ends.
    std::vector<engine::Ref<UIShopSlot>> slots;
    for (UIShopItem* item : candidates)
        if (UIShopSlot* slot = SlotOf(item)) slots.push_back(slot);
    engine::Ref<UIShop> self = this;
    auto complete = [self, slots, getMoneys] {
        if (!self) return;
        std::vector<UIShopItem*> alive;
        for (const auto& slot : slots)
            if (slot) alive.push_back(slot->item.get());
        // The animation does not decide the result: the winner is worked out here, by weight, from
        // the candidates whose slots still exist.
        if (UIShopItem* winner = ShopPurchaseRules::Winner(alive)) {
            Haptics::Medium();
            UIShopSlot* slot = self->SlotOf(winner);
            self->BuyInstant(slot, true, getMoneys ? "random_currency" : "random_ads");
            self->PlayBuyEffect(slot);
            engine::Log::Debug("bought");
        }
        // Reached even when no candidate is left to win, so a draw that has started still gives
        // the controls back.
        self->SetInteractive(true);
        self->isRunning_ = false;
    };
    if (UIEffects* effects = UIEffects::instance) {
        std::vector<IPickHighlight*> items;
        for (const auto& slot : slots)
            items.push_back(slot.get());
        effects->PlayRandomItemsPickAnimation(items, complete, 0.5f, 0.5f, 2.0f, engine::Ease::InSine);
    } else {
        // With no effects object the draw ends inside this call, so isRunning_ is already false
        // again when Buy returns.
        complete();
    }
}

void UIShop::GetSkinForADVideo() {
    SetInteractive(false);
    engine::Ref<UIShop> self = this;
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (!self) return;
            // The video replaces the payment, but the price still moves as it does for a bought
            // draw.
            if (success) self->Buy(false, true);
            // A buy that found nothing left to draw (the page sold out meanwhile) gives the controls
            // back as a failed video does, instead of leaving the shop locked.
            if (!self->isRunning_) self->SetInteractive(true);
        },
        "shop");
}

void UIShop::GetMoneysForADVideo() {
    SetInteractive(false);
    engine::Ref<UIShop> self = this;
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (self) self->AddMoneys(success);
        },
        "shop");
}

void UIShop::AddMoneys(bool success) {
    // The controls return whether or not the video paid out. This refresh still sees the old
    // balance, so the buttons are refreshed again once the coins are in.
    SetInteractive(true);
    if (!success) return;
    Rules().AddVideoCoins();
    UpdateButtons();
}

void UIShop::WatchItemVideo(UIShopSlot* slot) {
    if (!slot) return;
    engine::Ref<UIShop> self = this;
    // The slot is checked again after the ad, since it may be destroyed while the ad is on screen.
    engine::Ref<UIShopSlot> target = slot;
    ADManager::ShowRewardedAd(
        [self, target](bool success) {
            if (success && self && target) self->PassWatchedVideo(target.get());
        },
        "Shop_Epic_Category");
}

void UIShop::PassWatchedVideo(UIShopSlot* slot) {
    // An item unlocked in the meantime by another route counts no further videos and is not bought
    // twice.
    if (!slot || !slot->item || slot->item->unlocked) return;
    const bool complete = Rules().PassWatchedVideo(slot->item.get());
    slot->SetWatchedVideosCount(slot->item->videosWatched);
    if (complete) {
        // The trial preview must close before the purchase. It unselects this slot and puts the
        // earlier model back; done after BuyInstant, it would undo the new item's selection and
        // preview.
        UnselectCurrentVideoPreview();
        BuyInstant(slot, true, "specific_ads");
        PlayBuyEffect(slot);
        HideCustomButton();
    }
    // Saved after each counted video, not just the last, so partial progress goes through the same
    // save as a finished unlock.
    SaveData();
}

void UIShop::BuyInstant(UIShopSlot* slot, bool select, const std::string& eventType) {
    if (!slot || !slot->item) return;
    // The unlock comes first because it yields the rarity the event reports, and because listeners
    // of onItemUnlocked should find the item already owned.
    const std::string rarity = Rules().Unlock(slot->item.get());
    if (select) SelectItem(slot);
    EventsManager::SendEvent_unlockSkin(kSkinType, slot->item->name, rarity, eventType);
    onItemUnlocked.Invoke(slot->item.get(), eventType);
}

void UIShop::BuyInstant(const std::string& itemName, bool select, const std::string& eventType) {
    // If the name leads to no slot, the slot overload returns without unlocking or reporting.
    BuyInstant(SlotOf(Rules().LockedItem(itemName)), select, eventType);
}

void UIShop::BuyInstantRandom(bool select, int category, const std::string& eventType) {
    std::vector<UIShopItem*> locked;
    // Items without a slot are left out before the draw, as BuyInstant works through the slot and
    // such a winner would unlock nothing.
    for (UIShopItem* item : Rules().LockedItems(category))
        if (SlotOf(item)) locked.push_back(item);
    BuyInstant(SlotOf(ShopPurchaseRules::Winner(locked)), select, eventType);
}

void UIShop::PlayBuyEffect(UIShopSlot* slot) {
    if (!slot || !widgets_.selectEffect) return;
    engine::ui::RectTransform* burst = widgets_.selectEffect.get();
    burst->gameObject()->SetActive(true);
    burst->set_position(slot->transform()->position());
    // One burst object serves all purchases, so tweens from an earlier one are stopped before its
    // scale and alpha are reset.
    Tweens::Kill(burst);
    burst->set_localScale(Vector3(0.3f, 0.3f, 0.3f));
    auto* group = burst->GetComponent<engine::ui::CanvasGroup>();
    if (group) {
        Tweens::Kill(group);
        group->alpha = 1;
        // The 0.2 s delay plus the 0.6 s fade equals the 0.8 s growth below, so the burst is fully
        // transparent just as it is switched off.
        engine::ui::UITweens::Fade(group, 0, 0.6f).SetDelay(0.2f);
    }
    Tweens::Scale(burst, 1.6f, 0.8f).SetEase(engine::Ease::OutQuad).OnComplete([burst] {
        burst->gameObject()->SetActive(false);
    });
}
