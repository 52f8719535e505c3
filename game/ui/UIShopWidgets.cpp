/*
 * Drives the shop's slots, tabs and pages. A page pops its slots in when enabled. InitalizeSlot
 * ties a slot to its item and gives it the locked look, and later calls update the video count or
 * play the unlock. A press goes from the slot to the shop through the Owner interface, and the
 * shop decides what happens. Widget references are optional and tested before use, so a layout may
 * leave some out.
 */
#include "game/ui/UIShopWidgets.hpp"

#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/AudioHandler.hpp"

using engine::Color;
using engine::Tweens;
using engine::Vector3;
using engine::ui::UITweens;

namespace {

void ShowGraphic(const engine::Ref<engine::ui::Image>& image, bool on) {
    if (image) image->gameObject()->SetActive(on);
}

// Gives null both when no shop is set and when the behaviour is not an Owner, so callers need a
// single test.
UIShopSlot::Owner* OwnerOf(const engine::Ref<engine::Behaviour>& shop) {
    return dynamic_cast<UIShopSlot::Owner*>(shop.get());
}

// Sets the active state and the alpha together, so a group left transparent is visible again when
// shown.
void ShowGroup(const engine::Ref<engine::ui::CanvasGroup>& group, bool on) {
    if (!group) return;
    group->gameObject()->SetActive(on);
    group->alpha = on ? 1.0f : 0.0f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// UISelectableItem

void UISelectableItem::HighlightSlot() {
    HighlightSlot(true);
}

void UISelectableItem::HighlightSlot(bool sound) {
    // The sound does not depend on the glow: an item without a highlight image still plays it.
    if (sound)
        if (auto* audio = HC::Core::AudioHandler::instance.get()) audio->PlayClip(kHighlightClip);
    if (!highlight) return;
    engine::ui::Image* glow = highlight.get();
    Tweens::Kill(glow);
    // The fade down starts from the completion of the fade up, so the two never drive the alpha at
    // once.
    UITweens::Fade(glow, 1, 0.1f).OnComplete([glow] { UITweens::Fade(glow, 0, 0.4f); });
}

void UISelectableItem::Select() {
    ShowGraphic(selectedBack, true);
    selected = true;
    if (highlight) highlight->color = Color(1, 1, 1, 1);
}

void UISelectableItem::Unselect() {
    if (highlight) {
        // A fade still running would write its own alpha over the cleared one, so it is stopped
        // first.
        Tweens::Kill(highlight.get());
        highlight->color = Color(1, 1, 1, 0);
    }
    ShowGraphic(selectedBack, false);
    selected = false;
}

void UISelectableItem::OnPointerDown(engine::ui::PointerEventData&) {}

// ---------------------------------------------------------------------------------------------------
// UIShopSlot

bool UIShopSlot::IsShown() const {
    return gameObject()->activeSelf();
}

// The item must not be null, as it is used at once. This method does not read item->unlocked; the
// unlocked look comes from VizualizeUnlock.
void UIShopSlot::InitalizeSlot(std::shared_ptr<UIShopItem> fill) {
    gameObject()->SetActive(true);
    item = std::move(fill);
    item->usedSlot = this;
    if (icon) {
        icon->transform()->set_localScale(Vector3(item->iconScale, item->iconScale, item->iconScale));
        icon->transform()->set_localEulerAngles(item->iconRotation);
        icon->color = Color(1, 1, 1, 1);
        icon->sprite = item->lockedIcon;
    }
    // The slot may have shown another item before, so both badges are cleared before the new
    // item's kind turns one on.
    ShowGroup(videoFlagGroup, false);
    ShowGroup(levelRequiredGroup, false);
    if (item->IsVideoItem()) EnableVideoFlag();
    if (item->IsLevelItem()) EnableLevelFlag(true);
}

void UIShopSlot::EnableVideoFlag() {
    if (!item || !item->IsVideoItem()) return;
    if (icon) icon->sprite = item->unlockedIcon;
    ShowGraphic(lockedImage, true);
    ShowGroup(videoFlagGroup, true);
    // The text starts at zero whatever the item has recorded, so SetWatchedVideosCount has to come
    // after this.
    if (videosText) videosText->text = "0/" + std::to_string(item->requiredWatchedVideos);
}

// Showing works only for a level item, while hiding works for any. A required level of 7 reads
// "LVL7".
void UIShopSlot::EnableLevelFlag(bool show) {
    if (show && item && item->IsLevelItem()) {
        ShowGroup(levelRequiredGroup, true);
        if (levelRequiredText) levelRequiredText->text = "LVL" + std::to_string(item->requiredLevelToPass);
    } else if (!show) {
        ShowGroup(levelRequiredGroup, false);
    }
}

void UIShopSlot::SetWatchedVideosCount(int count) {
    if (!item) return;
    item->videosWatched = count;
    if (videosText)
        videosText->text = std::to_string(count) + "/" + std::to_string(item->requiredWatchedVideos);
}

// Changes only the look; item->unlocked is not set here.
void UIShopSlot::VizualizeUnlock() {
    if (!item) return;
    if (icon) {
        icon->sprite = item->unlockedIcon;
        UITweens::Fade(icon.get(), 1, 0.25f);
    }
    if (lockedImage) UITweens::Fade(lockedImage.get(), 0, 0.25f);
    if (item->IsLevelItem()) EnableLevelFlag(false);
    if (item->IsVideoItem()) ShowGroup(videoFlagGroup, false);
}

void UIShopSlot::Select(bool exitOnDoubleSelect) {
    // Tested before the base call sets the flag, otherwise a first select would count as the
    // second.
    if (selected && exitOnDoubleSelect)
        if (Owner* owner = OwnerOf(shop)) owner->ExitShop();
    UISelectableItem::Select();
}

bool UIShopSlot::IsAvailableToBuy() const {
    return item && item->IsCoinItem() && !item->unlocked;
}

void UIShopSlot::OnPointerDown(engine::ui::PointerEventData&) {
    Owner* owner = OwnerOf(shop);
    if (!item || !owner) return;
    if (item->unlocked)
        owner->SelectItem(item->name);
    else if (item->IsVideoItem())
        owner->VideoPreviewSelect(this);
}

// ---------------------------------------------------------------------------------------------------
// UIShopTab

void UIShopTab::LoadTab(const std::string& title, std::function<void()> buttonEvent) {
    for (auto& text : tabTitles)
        if (text) text->text = title;
    if (!button) return;
    // Loading a tab again replaces its action, so one click does not run old and new together.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(this, [buttonEvent = std::move(buttonEvent)] {
        if (buttonEvent) buttonEvent();
    });
}

void UIShopTab::SetTab(bool enabled) {
    if (activeTab) activeTab->SetActive(enabled);
    if (button) button->gameObject()->SetActive(!enabled);
}

// ---------------------------------------------------------------------------------------------------
// UIShopPage

void UIShopPage::OnEnable() {
    for (size_t i = 0; i < slots.size(); ++i) {
        UIShopSlot* slot = slots[i].get();
        if (!slot) continue;
        engine::Transform* t = slot->transform();
        Tweens::Kill(t);
        t->set_localScale(Vector3::zero());
        // The delay follows the index: slot 3 starts at 0.15 s and ends at 0.6 s. An empty entry
        // leaves a gap in the rhythm.
        Tweens::Scale(t, 1.0f, 0.45f).SetEase(engine::Ease::OutBack).SetDelay(0.05f * static_cast<float>(i));
    }
}
