// The shop screen: opening, category tabs, the strip of pages with its dots, arrows and drags, the
// state of the buy buttons, selection, the preview of the selected skin and the offer shown while a
// locked video item is previewed.
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIShop.hpp"

using engine::Haptics;
using engine::Quaternion;
using engine::Tweens;
using engine::Vector3;
using engine::ui::UITweens;

namespace {

void ShowObject(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

void SetLayerRecursive(engine::GameObject* go, int layer) {
    go->set_layer(layer);
    for (engine::Transform* child : go->transform()->children())
        SetLayerRecursive(child->gameObject(), layer);
}

constexpr float kArrowFade = 0.25f;
constexpr float kStripTime = 0.2f;
constexpr float kLockedTextFade = 0.35f;

}  // namespace

void UIShop::OnEnable() {
    if (previewCamera) previewCamera->set_enabled(true);
    Haptics::Medium();
    ChangeCategory(currentCategory, true);
}

void UIShop::OnDisable() {
    if (previewCamera) previewCamera->set_enabled(false);
}

void UIShop::OnDestroy() {
    if (activePreview) Object::Destroy(activePreview.get());
    UIScreen::OnDestroy();
}

// ---------------------------------------------------------------------------------------------------
// Categories

void UIShop::CreateCategoryTabs() {
    tabs.clear();
    if (!shopTabPrefab) return;
    for (size_t i = 0; i < categories.size(); ++i) {
        UIShopTab* tab = shopTabPrefab(shopTabHolder.get());
        if (!tab) continue;
        const int index = static_cast<int>(i);
        tab->LoadTab(categories[i].categoryName, [this, index] { ChangeCategory(index, false); });
        tabs.push_back(tab);
    }
}

void UIShop::ChangeCategory(int categoryIndex, bool firstOpen) {
    if (isRunning || !ValidCategory(categoryIndex)) return;
    currentCategory = categoryIndex;
    LoadToggles(categoryIndex);
    ChangeTab(categoryIndex, firstOpen);
    EnableCatergoryPages(categoryIndex);
    UpdateButtons();
    UpdatePageArrows();
    const ShopCategory& c = categories[static_cast<size_t>(categoryIndex)];
    if (!shareCategoriesSelectedItem)
        for (UIShopSlot* slot : GetCategorySlots(categoryIndex, false))
            if (slot->item->name == c.selectedItem) {
                Previews(slot);
                break;
            }
    if (shopButtonMarker && shopButtonMarker->gameObject()->activeSelf()) EnableShopButtonMarker(false);
}

void UIShop::LoadToggles(int category) {
    const int pages = static_cast<int>(categories[static_cast<size_t>(category)].pages.size());
    for (size_t i = 0; i < toggles.size(); ++i) {
        engine::ui::Toggle* dot = toggles[i].get();
        if (!dot) continue;
        ShowObject(dot, pages >= 2 && static_cast<int>(i) < pages);
        dot->SetIsOnWithoutNotify(pages >= 2 && i == 0);
    }
}

void UIShop::ChangeTab(int newTab, bool firstOpen) {
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i]) tabs[i]->SetTab(static_cast<int>(i) == newTab);
    if (!firstOpen)
        if (auto* audio = HC::Core::AudioHandler::instance.get()) audio->PlayClip("UI_shop_category");
    Haptics::Light();
}

void UIShop::EnableCatergoryPages(int category) {
    if (pagesRect)
        for (engine::Transform* child : pagesRect->children())
            child->gameObject()->SetActive(false);
    for (ShopPage& page : categories[static_cast<size_t>(category)].pages)
        ShowObject(page.pageUI.get(), true);
    currentPage = 0;
    if (pagesRect) {
        Tweens::Kill(pagesRect.get());
        pagesRect->set_anchoredPosition({0, pagesRect->anchoredPosition().y});
    }
    if (pager) {
        pager->pages.clear();
        const auto& pages = categories[static_cast<size_t>(category)].pages;
        for (size_t i = 0; i < pages.size(); ++i) {
            UIScrollSwipe::ScrollPage page;
            page.pagePosition = pages[i].pageUI ? pages[i].pageUI->pagePosition : 0;
            if (i < toggles.size()) page.toggle = toggles[i];
            pager->pages.push_back(page);
        }
        pager->currentPage = 0;
    }
}

// ---------------------------------------------------------------------------------------------------
// Paging

float UIShop::StripX() const {
    return pagesRect ? pagesRect->anchoredPosition().x : 0;
}

bool UIShop::StripTweening() const {
    return pagesRect && Tweens::IsTweening(pagesRect.get());
}

void UIShop::FadeArrow(engine::ui::Button* arrow, float alpha) {
    if (!arrow) return;
    arrow->interactable = alpha > 0;
    if (engine::ui::Image* image = arrow->image()) UITweens::Fade(image, alpha, kArrowFade);
}

void UIShop::UpdatePageArrows() {
    if (!ValidCategory(currentCategory)) return;
    const int last = static_cast<int>(GetActualCategory().pages.size()) - 1;
    for (engine::ui::Button* arrow : {leftPageArrow.get(), rightPageArrow.get()})
        if (arrow && arrow->image()) Tweens::Kill(arrow->image());
    auto update = [this](engine::ui::Button* arrow, bool atEnd) {
        if (!arrow) return;
        if (atEnd)
            FadeArrow(arrow, 0);
        else if (!arrow->interactable)
            FadeArrow(arrow, 1);
    };
    update(leftPageArrow.get(), currentPage <= 0);
    update(rightPageArrow.get(), currentPage >= last);
}

void UIShop::HidePageArrows() {
    FadeArrow(leftPageArrow.get(), 0);
    FadeArrow(rightPageArrow.get(), 0);
}

void UIShop::ShowPageArrows() {
    FadeArrow(leftPageArrow.get(), 1);
    FadeArrow(rightPageArrow.get(), 1);
}

void UIShop::Awake() {
    // Drags on the strip are the pager's; whichever page it snaps to, the shop follows.
    if (pager) pager->onPageChanged.Add(this, [this](int page) { OnPageChanged(page); });
}

void UIShop::OnPageChanged(int page) {
    for (size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i]) toggles[i]->SetIsOnWithoutNotify(static_cast<int>(i) == page);
    currentPage = page;
    UpdateButtons();
    HidePageArrows();
    engine::Ref<UIShop> self = this;
    Tweens::DelayedCall(
        UIScrollSwipe::kSnapDuration,
        [self] {
            if (self) self->UpdatePageArrows();
        },
        true);
}

void UIShop::NextPage() {
    if (!ValidCategory(currentCategory)) return;
    if (currentPage >= static_cast<int>(GetActualCategory().pages.size()) - 1) return;
    SwipePage(currentPage + 1);
}

void UIShop::PreviousPage() {
    if (currentPage <= 0) return;
    SwipePage(currentPage - 1);
}

void UIShop::SwipePage(int pageID) {
    if (!ValidCategory(currentCategory)) return;
    const std::vector<ShopPage>& pages = GetActualCategory().pages;
    if (pageID < 0 || pageID >= static_cast<int>(pages.size())) return;
    if (pager && pager->gameObject()->activeInHierarchy()) {
        pager->SwipePage(pageID);  // answers through OnPageChanged
        return;
    }
    // No pager on screen: the strip jumps.
    if (pagesRect && pages[static_cast<size_t>(pageID)].pageUI)
        pagesRect->set_anchoredPosition(
            {pages[static_cast<size_t>(pageID)].pageUI->pagePosition, pagesRect->anchoredPosition().y});
    OnPageChanged(pageID);
}

// ---------------------------------------------------------------------------------------------------
// Buttons

bool UIShop::PageHidden() const {
    if (!ValidCategory(currentCategory)) return true;
    const ShopCategory& c = categories[static_cast<size_t>(currentCategory)];
    if (currentPage < 0 || currentPage >= static_cast<int>(c.pages.size())) return true;
    return c.pages[static_cast<size_t>(currentPage)].buttonsType == ShopPage::ButtonsType::Hidden;
}

void UIShop::FadeLockedText(float alpha) {
    if (!lockedText) return;
    Tweens::Kill(lockedText.get());
    UITweens::Fade(lockedText.get(), alpha, kLockedTextFade);
}

void UIShop::UpdateButtons() {
    if (!ValidCategory(currentCategory) || GetActualCategory().pages.empty()) return;
    HideCustomButton();
    UnselectCurrentVideoPreview();
    ShopPage& page = GetActualPage();
    if (page.buttonsType == ShopPage::ButtonsType::Hidden) {
        if (buyButton) buyButton->StopAnimation(true);
        HideButtons(true);
        if (lockedText && lockedText->color.a < 1) FadeLockedText(1);
        return;
    }
    const bool coinsForVideo = page.buttonsType == ShopPage::ButtonsType::FreeMoneysAD;
    ShowObject(watchADButton.get(), coinsForVideo);
    ShowObject(videoSkinButton.get(), !coinsForVideo);
    if (lockedText && lockedText->color.a > 0) FadeLockedText(0);
    bool anyToBuy = false;
    for (UIShopSlot* slot : GetPageSlots(currentCategory, currentPage))
        anyToBuy = anyToBuy || slot->IsAvailableToBuy();
    if (anyToBuy) {
        if (priceText) priceText->text = std::to_string(page.GetActualPrice());
        HideButtons(false);
    } else {
        HideButtons(true);
    }
    ICurrency* wallet = Currency();
    const int coins = wallet ? wallet->GetMoneys(false, MoneyType::MainCurrency) : 0;
    if (coins < page.GetActualPrice()) {
        if (buyButton) buyButton->StopAnimation(true);
        if (watchADButton) watchADButton->PlayAnimation(true);
        if (videoSkinButton) videoSkinButton->PlayAnimation(true);
    } else {
        if (buyButton) buyButton->PlayAnimation(true);
        // Quiet, but still there to press.
        for (UIPerfectButton* video : {watchADButton.get(), videoSkinButton.get()})
            if (video) {
                video->StopAnimation(false);
                if (video->button) video->button->interactable = true;
            }
    }
}

bool UIShop::IsShortOfCoins() {
    if (isRunning || !ValidCategory(currentCategory) || GetActualCategory().pages.empty()) return false;
    ShopPage& page = GetActualPage();
    if (page.buttonsType == ShopPage::ButtonsType::Hidden) return false;
    if (buttonGroup && buttonGroup->alpha < 0.5f) return false;
    bool anyToBuy = false;
    for (UIShopSlot* slot : GetPageSlots(currentCategory, currentPage))
        anyToBuy = anyToBuy || slot->IsAvailableToBuy();
    ICurrency* wallet = Currency();
    const int coins = wallet ? wallet->GetMoneys(false, MoneyType::MainCurrency) : 0;
    return anyToBuy && coins < page.GetActualPrice();
}

void UIShop::HideButtons(bool hide) {
    if (!buttonGroup) return;
    engine::ui::CanvasGroup* group = buttonGroup.get();
    if (hide) {
        if (group->alpha <= 0) return;
        Tweens::Kill(group);
        UITweens::Fade(group, 0, 0.3f);
        group->interactable = false;
        group->blocksRaycasts = false;
    } else {
        if (PageHidden() || group->alpha >= 1) return;
        Tweens::Kill(group);
        UITweens::Fade(group, 1, 0.35f);
        group->interactable = true;
        group->blocksRaycasts = true;
    }
}

void UIShop::SetInteractive(bool interactive) {
    if (interactive) {
        UpdateButtons();
    } else {
        for (UIPerfectButton* b : {buyButton.get(), watchADButton.get(), videoSkinButton.get()})
            if (b) b->StopAnimation(true);
    }
    if (exitButton) exitButton->interactable = interactive;
    if (scroll) scroll->horizontal = interactive;
    if (pager) pager->isRunning = !interactive;
}

// ---------------------------------------------------------------------------------------------------
// Selection and preview

void UIShop::SelectItem(const std::string& item) {
    for (UIShopSlot* slot : GetAllSlots(false))
        if (slot->item->name == item) {
            SelectItem(slot);
            return;
        }
}

void UIShop::SelectItem(UIShopSlot* slot) {
    if (!slot || !slot->item) return;
    const int c = GetItemCategoryIndex(slot->item.get());
    if (shareCategoriesSelectedItem) {
        for (UIShopSlot* other : GetAllSlots(false))
            if (other != slot && other->item->unlocked) other->Unselect();
        if (sharedSelectedItem && sharedSelectedItem->name == slot->item->name) {
            slot->Select(true);
            return;
        }
        sharedSelectedItem = slot->item;
        onItemSelected.Invoke(slot->item.get(), c);
    } else {
        if (!ValidCategory(c)) return;
        for (UIShopSlot* other : GetCategorySlots(c, false))
            if (other != slot && other->item->unlocked) other->Unselect();
        ShopCategory& category = categories[static_cast<size_t>(c)];
        if (category.selectedItem == slot->item->name) {
            slot->Select(true);
            return;
        }
        category.selectedItem = slot->item->name;
        onItemSelected.Invoke(slot->item.get(), c);
    }
    SaveData();
    Previews(slot);
    slot->Select(true);
}

void UIShop::Previews(UIShopSlot* slot) {
    if (!slot || !slot->item || !slot->item->skinPrefab) return;
    if (activePreview) Object::Destroy(activePreview.get());
    activePreview = nullptr;
    currentPreviewSlot = slot;
    engine::GameObject* copy = slot->item->InstantiatePreview("");
    if (!copy) return;
    if (previewHolder) copy->transform()->SetParent(previewHolder.get(), false);
    copy->transform()->set_localPosition(Vector3::zero());
    copy->transform()->set_localRotation(Quaternion::Euler(kPreviewModelEuler));
    copy->transform()->set_localScale(Vector3(previewModelScale, previewModelScale, previewModelScale));
    SetLayerRecursive(copy, previewLayer);
    activePreview = copy;
}

void UIShop::RunPreviewAnimation() {
    if (previewAnimationStarted_) return;
    previewAnimationStarted_ = true;
    if (previewHolder) {
        engine::Transform* holder = previewHolder.get();
        holder->set_localEulerAngles(kPreviewHolderEuler);
        Tweens::RotateLocal(holder, Vector3(0, 0, -10), 2, engine::RotateMode::LocalAxisAdd)
            .SetRelative(true)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutSine);
        Tweens::MoveLocal(holder, Vector3(0, 0.15f, 0), 1)
            .SetRelative(true)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutSine);
    }
    if (rays)
        Tweens::RotateLocal(rays.get(), Vector3(0, 0, -360), 10, engine::RotateMode::FastBeyond360)
            .SetRelative(true)
            .SetLoops(-1, engine::LoopType::Incremental)
            .SetEase(engine::Ease::Linear);
}

void UIShop::VideoPreviewSelect(UIShopSlot* slotToPreview) {
    if (!slotToPreview) return;
    const bool wasSelected = slotToPreview->selected;
    UnselectCurrentVideoPreview();
    if (wasSelected) {
        HideCustomButton();
        return;
    }
    currentVideoPreviewSlot = slotToPreview;
    slotToPreview->Select(false);
    engine::Ref<UIShopSlot> target = slotToPreview;
    RequestCustomButton(
        [this, target] {
            if (target) WatchItemVideo(target.get());
        },
        false);
    lastPreviewItem = currentPreviewSlot;
    Previews(slotToPreview);
}

void UIShop::UnselectCurrentVideoPreview() {
    if (!currentVideoPreviewSlot) return;
    currentVideoPreviewSlot->Unselect();
    currentVideoPreviewSlot = nullptr;
    if (lastPreviewItem) Previews(lastPreviewItem.get());
}

bool UIShop::IsCustomButtonShown() const {
    return customButtonShown_;
}

void UIShop::RequestCustomButton(std::function<void()> onClick, bool hideOnClick) {
    if (!customEventButton) return;
    engine::ui::Button* button = customEventButton.get();
    auto* group = button->GetComponent<engine::ui::CanvasGroup>();
    auto* perfect = button->GetComponent<UIPerfectButton>();
    if (!customButtonShown_) {
        customButtonShown_ = true;
        button->gameObject()->SetActive(true);
        if (group) {
            Tweens::Kill(group);
            group->alpha = 1;
        }
        engine::Transform* t = button->transform();
        Tweens::Kill(t);
        t->set_localScale(Vector3::zero());
        engine::Ref<UIPerfectButton> animate = perfect;
        Tweens::Scale(t, 1.0f, 0.35f).SetEase(engine::Ease::OutBack).OnComplete([animate] {
            if (animate) animate->PlayAnimation(true);
        });
    }
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(this, [this, onClick = std::move(onClick), hideOnClick] {
        if (onClick) onClick();
        if (hideOnClick) HideCustomButton();
    });
    HideButtons(true);
    if (lockedText) FadeLockedText(0);
}

void UIShop::HideCustomButton() {
    if (!customEventButton || !customButtonShown_) return;
    customButtonShown_ = false;
    engine::ui::Button* button = customEventButton.get();
    auto* group = button->GetComponent<engine::ui::CanvasGroup>();
    engine::Ref<engine::ui::Button> ref = button;
    auto finish = [this, ref] {
        if (!ref) return;
        if (customButtonShown_) return;  // offered again while fading out
        ref->gameObject()->SetActive(false);
        if (auto* perfect = ref->GetComponent<UIPerfectButton>()) perfect->StopAnimation(true);
        ref->onClick.RemoveAllListeners();
        if (PageHidden()) FadeLockedText(1);
        HideButtons(false);
    };
    if (group) {
        Tweens::Kill(group);
        UITweens::Fade(group, 0, 0.35f).OnComplete(finish);
    } else {
        finish();
    }
}

void UIShop::ExitShop() {
    Haptics::Light();
    gameObject()->SetActive(false);
}

void UIShop::EnableShopButtonMarker(bool active) {
    if (!shopButtonMarker) return;
    engine::Transform* t = shopButtonMarker->transform();
    Tweens::Kill(t);
    shopButtonMarker->gameObject()->SetActive(active);
    if (!active) return;
    t->set_localScale(Vector3::one());
    Tweens::Scale(t, 1.2f, 0.4f).SetLoops(-1, engine::LoopType::Yoyo).SetEase(engine::Ease::InOutSine);
}
