// How a shop item becomes owned: a random buy on the current page (coins, or one rewarded video),
// coins for a video, a video item's own videos, and direct unlocks for the other reward screens.
#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/Extensions.hpp"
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
    if (isRunning || !ValidCategory(currentCategory) || GetActualCategory().pages.empty()) return;
    std::vector<UIShopSlot*> candidates;
    for (UIShopSlot* slot : GetPageSlots(currentCategory, currentPage))
        if (slot->IsAvailableToBuy()) candidates.push_back(slot);
    if (candidates.empty()) return;
    ShopPage& page = GetActualPage();
    ICurrency* wallet = Currency();
    // The buy button only lets a player buy what they can pay for; a call that gets here anyway (a
    // stale button, a script) must not leave the wallet below zero for a skin.
    if (getMoneys && (!wallet || wallet->GetMoneys(false, MoneyType::MainCurrency) < page.GetActualPrice()))
        return;
    HC::Core::Extensions::Shuffle(candidates, false);
    isRunning = true;
    if (getMoneys) wallet->RemoveMoneys(page.GetActualPrice(), MoneyType::MainCurrency, 1.0f);
    if (changePrice) ++page.currentPriceID;
    SetInteractive(false);

    std::vector<engine::Ref<UIShopSlot>> refs(candidates.begin(), candidates.end());
    auto complete = [this, refs, getMoneys] {
        std::vector<UIShopSlot*> alive;
        for (const auto& r : refs)
            if (r) alive.push_back(r.get());
        if (UIShopSlot* winner = GetSlotByWeightPriority(alive)) {
            Haptics::Medium();
            BuyInstant(winner, true, getMoneys ? "random_currency" : "random_ads");
            PlayBuyEffect(winner);
            engine::Log::Debug("bought");
        }
        SetInteractive(true);
        isRunning = false;
    };
    if (UIEffects* effects = UIEffects::instance) {
        std::vector<IPickHighlight*> items(candidates.begin(), candidates.end());
        effects->PlayRandomItemsPickAnimation(items, complete, 0.5f, 0.5f, 2.0f, engine::Ease::InSine);
    } else {
        complete();
    }
}

void UIShop::GetSkinForADVideo() {
    SetInteractive(false);
    engine::Ref<UIShop> self = this;
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (!self) return;
            if (success)
                self->Buy(false, true);
            else
                self->SetInteractive(true);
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
    SetInteractive(true);
    if (!success) return;
    if (ICurrency* wallet = Currency()) wallet->AddMoneys(kVideoCoins, MoneyType::MainCurrency, 1.0f);
    UpdateButtons();
}

void UIShop::WatchItemVideo(UIShopSlot* slot) {
    if (!slot) return;
    engine::Ref<UIShop> self = this;
    engine::Ref<UIShopSlot> target = slot;
    ADManager::ShowRewardedAd(
        [self, target](bool success) {
            if (success && self && target) self->PassWatchedVideo(target.get());
        },
        "Shop_Epic_Category");
}

void UIShop::PassWatchedVideo(UIShopSlot* slot) {
    if (!slot || !slot->item || slot->item->unlocked) return;
    slot->SetWatchedVideosCount(slot->item->videosWatched + 1);
    // At or past the count: a count carried over from a catalogue that asked for fewer videos still
    // completes the item instead of leaving it forever one video short.
    if (slot->item->videosWatched >= slot->item->requiredWatchedVideos) {
        UnselectCurrentVideoPreview();
        BuyInstant(slot, true, "specific_ads");
        PlayBuyEffect(slot);
        HideCustomButton();
    }
    SaveData();
}

void UIShop::BuyInstant(UIShopSlot* slot, bool select, const std::string& eventType) {
    if (!slot || !slot->item) return;
    slot->item->UnlockSkin(true);
    if (select) SelectItem(slot);
    const ShopCategory* category = GetItemCategory(slot->item.get());
    EventsManager::SendEvent_unlockSkin(kSkinType, slot->item->name, category ? category->categoryName : "",
                                        eventType);
    onItemUnlocked.Invoke(slot->item.get(), eventType);
}

void UIShop::BuyInstant(const std::string& itemName, bool select, const std::string& eventType) {
    for (UIShopSlot* slot : GetAllSlots(false))
        if (!slot->item->unlocked && slot->item->name == itemName) {
            BuyInstant(slot, select, eventType);
            return;
        }
}

void UIShop::BuyInstantRandom(bool select, int category, const std::string& eventType) {
    std::vector<UIShopSlot*> locked;
    for (UIShopSlot* slot : GetCategorySlots(category, false))
        if (!slot->item->unlocked) locked.push_back(slot);
    if (locked.empty()) return;
    HC::Core::Extensions::Shuffle(locked, false);
    BuyInstant(GetSlotByWeightPriority(locked), select, eventType);
}

void UIShop::PlayBuyEffect(UIShopSlot* slot) {
    if (!slot || !selectEffect) return;
    engine::ui::RectTransform* burst = selectEffect.get();
    burst->gameObject()->SetActive(true);
    burst->set_position(slot->transform()->position());
    Tweens::Kill(burst);
    burst->set_localScale(Vector3(0.3f, 0.3f, 0.3f));
    auto* group = burst->GetComponent<engine::ui::CanvasGroup>();
    if (group) {
        Tweens::Kill(group);
        group->alpha = 1;
        engine::ui::UITweens::Fade(group, 0, 0.6f).SetDelay(0.2f);
    }
    Tweens::Scale(burst, 1.6f, 0.8f).SetEase(engine::Ease::OutQuad).OnComplete([burst] {
        burst->gameObject()->SetActive(false);
    });
}
