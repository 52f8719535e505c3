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

// Widgets are optional in this screen, so a null one is skipped here rather than at each call.
void ShowObject(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

// Walks the whole hierarchy, since a model's visible parts may sit several levels below its root.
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
    if (widgets_.previewCamera) widgets_.previewCamera->set_enabled(true);
    // Reopening returns to the last category, though ChangeCategory starts it at its first page
    // again. The true flag keeps the tab sound silent.
    Haptics::Medium();
    ChangeCategory(currentCategory_, true);
}

void UIShop::OnDisable() {
    if (widgets_.previewCamera) widgets_.previewCamera->set_enabled(false);
}

void UIShop::OnDestroy() {
    // The preview is destroyed by hand because it need not be a child of this screen: with no
    // previewHolder it has no parent here at all.
    if (activePreview_) Object::Destroy(activePreview_.get());
    UIScreen::OnDestroy();
}

void UIShop::Bind(Widgets widgets) {
    widgets_ = std::move(widgets);
    // Drags on the strip are the pager's; whichever page it snaps to, the shop follows.
    if (widgets_.pager) widgets_.pager->onPageChanged.Add(this, [this](int page) { OnPageChanged(page); });
}

// ---------------------------------------------------------------------------------------------------
// Categories

void UIShop::CreateCategoryTabs() {
    tabs_.clear();
    if (!widgets_.shopTabPrefab) return;
    const std::vector<ShopCategory>& categories = state_.categories();
    for (size_t i = 0; i < categories.size(); ++i) {
        UIShopTab* tab = widgets_.shopTabPrefab(widgets_.shopTabHolder.get());
        if (!tab) continue;
        // Copied for each tab, so its press handler keeps its own category number after the loop
        // moves on.
        const int index = static_cast<int>(i);
        tab->LoadTab(categories[i].categoryName, [this, index] { ChangeCategory(index, false); });
        tabs_.push_back(tab);
    }
}

void UIShop::ChangeCategory(int categoryIndex, bool firstOpen) {
    // Categories cannot change during a draw, which is playing over the slots of the current page.
    if (isRunning_ || !state_.ValidCategory(categoryIndex)) return;
    // The order matters. The button and arrow updates read currentCategory_ and currentPage_, so
    // the category is stored and EnableCatergoryPages has reset the page to 0 before they run.
    currentCategory_ = categoryIndex;
    LoadToggles(categoryIndex);
    ChangeTab(categoryIndex, firstOpen);
    EnableCatergoryPages(categoryIndex);
    UpdateButtons();
    UpdatePageArrows();
    // With a shared selection the model on show stays valid in each category. Otherwise this
    // category's own selected item is shown, and it comes after UpdateButtons because that may
    // close a video trial and bring back an older preview.
    if (!state_.shareCategoriesSelectedItem())
        if (UIShopSlot* slot = SlotOf(state_.SelectedItem(categoryIndex))) Previews(slot);
    if (widgets_.shopButtonMarker && widgets_.shopButtonMarker->gameObject()->activeSelf())
        EnableShopButtonMarker(false);
}

void UIShop::LoadToggles(int category) {
    const int pages = static_cast<int>(state_.categories()[static_cast<size_t>(category)].pages.size());
    for (size_t i = 0; i < widgets_.toggles.size(); ++i) {
        engine::ui::Toggle* dot = widgets_.toggles[i].get();
        if (!dot) continue;
        // Dots appear only when there is something to page through: three pages show dots 0 to 2
        // with the first lit, while a single page shows none.
        ShowObject(dot, pages >= 2 && static_cast<int>(i) < pages);
        dot->SetIsOnWithoutNotify(pages >= 2 && i == 0);
    }
}

void UIShop::ChangeTab(int newTab, bool firstOpen) {
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i]) tabs_[i]->SetTab(static_cast<int>(i) == newTab);
    // The tab sound marks a switch made by the player; the haptic tap below plays on opening too.
    if (!firstOpen)
        if (auto* audio = HC::Core::AudioHandler::instance.get()) audio->PlayClip("UI_shop_category");
    Haptics::Light();
}

void UIShop::EnableCatergoryPages(int category) {
    // All categories share one strip, so everything on it is hidden first and then just this
    // category's pages are shown.
    if (widgets_.pagesRect)
        for (engine::Transform* child : widgets_.pagesRect->children())
            child->gameObject()->SetActive(false);
    for (const auto& page : pageWidgets_[static_cast<size_t>(category)])
        ShowObject(page.get(), true);
    currentPage_ = 0;
    if (widgets_.pagesRect) {
        // A strip tween left running would pull the strip away from the first page after the reset
        // below.
        Tweens::Kill(widgets_.pagesRect.get());
        widgets_.pagesRect->set_anchoredPosition({0, widgets_.pagesRect->anchoredPosition().y});
    }
    if (widgets_.pager) {
        widgets_.pager->pages.clear();
        const auto& pages = pageWidgets_[static_cast<size_t>(category)];
        // A null page still gets an entry, at position 0, so that the pager's indices keep
        // matching the page numbers passed to SwipePage. Pages beyond the number of dots simply
        // have no toggle.
        for (size_t i = 0; i < pages.size(); ++i) {
            UIScrollSwipe::ScrollPage page;
            page.pagePosition = pages[i] ? pages[i]->pagePosition : 0;
            if (i < widgets_.toggles.size()) page.toggle = widgets_.toggles[i];
            widgets_.pager->pages.push_back(page);
        }
        // Set directly rather than by a swipe, so the dots, buttons and arrows are refreshed by
        // ChangeCategory and not through OnPageChanged.
        widgets_.pager->currentPage = 0;
    }
}

// ---------------------------------------------------------------------------------------------------
// Paging

float UIShop::StripX() const {
    return widgets_.pagesRect ? widgets_.pagesRect->anchoredPosition().x : 0;
}

bool UIShop::StripTweening() const {
    return widgets_.pagesRect && Tweens::IsTweening(widgets_.pagesRect.get());
}

void UIShop::FadeArrow(engine::ui::Button* arrow, float alpha) {
    if (!arrow) return;
    // Presses are allowed or refused at once, without waiting for the fade. UpdatePageArrows also
    // reads this flag as the sign that an arrow is already shown.
    arrow->interactable = alpha > 0;
    if (engine::ui::Image* image = arrow->image()) UITweens::Fade(image, alpha, kArrowFade);
}

void UIShop::UpdatePageArrows() {
    if (!state_.ValidCategory(currentCategory_)) return;
    // With three pages, page 0 hides the left arrow, page 1 shows both and page 2 hides the right
    // one. With one page both ends coincide at 0 and both arrows hide.
    const int last = PageCount() - 1;
    for (engine::ui::Button* arrow : {widgets_.leftPageArrow.get(), widgets_.rightPageArrow.get()})
        if (arrow && arrow->image()) Tweens::Kill(arrow->image());
    auto update = [this](engine::ui::Button* arrow, bool atEnd) {
        if (!arrow) return;
        if (atEnd)
            FadeArrow(arrow, 0);
        else if (!arrow->interactable)
            FadeArrow(arrow, 1);
    };
    update(widgets_.leftPageArrow.get(), currentPage_ <= 0);
    update(widgets_.rightPageArrow.get(), currentPage_ >= last);
}

void UIShop::HidePageArrows() {
    FadeArrow(widgets_.leftPageArrow.get(), 0);
    FadeArrow(widgets_.rightPageArrow.get(), 0);
}

void UIShop::ShowPageArrows() {
    FadeArrow(widgets_.leftPageArrow.get(), 1);
    FadeArrow(widgets_.rightPageArrow.get(), 1);
}

void UIShop::OnPageChanged(int page) {
    for (size_t i = 0; i < widgets_.toggles.size(); ++i)
        if (widgets_.toggles[i]) widgets_.toggles[i]->SetIsOnWithoutNotify(static_cast<int>(i) == page);
    // The page is stored before UpdateButtons, which takes the page's price, candidates and button
    // type from it.
    currentPage_ = page;
    UpdateButtons();
    // The arrows stay hidden and unpressable while the strip snaps, then return according to the
    // page current at that moment. If the page changes again before the delay ends, the later
    // value is the one used.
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
    if (!state_.ValidCategory(currentCategory_)) return;
    // Paging stops at the last page and does not wrap round to the first.
    if (currentPage_ >= PageCount() - 1) return;
    SwipePage(currentPage_ + 1);
}

void UIShop::PreviousPage() {
    if (currentPage_ <= 0) return;
    SwipePage(currentPage_ - 1);
}

void UIShop::SwipePage(int pageID) {
    if (!state_.ValidCategory(currentCategory_)) return;
    const auto& pages = pageWidgets_[static_cast<size_t>(currentCategory_)];
    if (pageID < 0 || pageID >= static_cast<int>(pages.size())) return;
    if (widgets_.pager && widgets_.pager->gameObject()->activeInHierarchy()) {
        // currentPage_ is not touched here; it changes when the pager reports the new page.
        widgets_.pager->SwipePage(pageID);  // answers through OnPageChanged
        return;
    }
    // No pager on screen: the strip jumps.
    if (widgets_.pagesRect && pages[static_cast<size_t>(pageID)])
        widgets_.pagesRect->set_anchoredPosition(
            {pages[static_cast<size_t>(pageID)]->pagePosition, widgets_.pagesRect->anchoredPosition().y});
    // Called by hand, as no pager reports the jump, so the dots, buttons and arrows follow the
    // same path in both cases.
    OnPageChanged(pageID);
}

// ---------------------------------------------------------------------------------------------------
// Buttons

int UIShop::PageCount() const {
    // An invalid category counts as having no pages, which makes NextPage do nothing.
    return state_.ValidCategory(currentCategory_)
               ? static_cast<int>(state_.categories()[static_cast<size_t>(currentCategory_)].pages.size())
               : 0;
}

bool UIShop::PageHidden() const {
    const ShopPage* page = GetActualPage();
    // A missing page counts as hidden, so HideButtons will not bring the buy buttons up without a
    // page to buy from.
    return !page || page->buttonsType == ShopPage::ButtonsType::Hidden;
}

bool UIShop::AnyToBuy() const {
    return !Rules().Candidates(currentCategory_, currentPage_).empty();
}

void UIShop::FadeLockedText(float alpha) {
    if (!widgets_.lockedText) return;
    // The previous fade is stopped first so that two opposite fades do not pull on the same text.
    Tweens::Kill(widgets_.lockedText.get());
    UITweens::Fade(widgets_.lockedText.get(), alpha, kLockedTextFade);
}

void UIShop::UpdateButtons() {
    if (!GetActualPage()) return;
    // Any refresh ends a video offer in progress: the offer button goes and the earlier model
    // comes back, before the page's own buttons are set.
    HideCustomButton();
    UnselectCurrentVideoPreview();
    const ShopPage& page = *GetActualPage();
    // A page with hidden buttons sells nothing by a draw, so the locked text takes the buttons'
    // place. Its alpha is checked so that repeated refreshes do not restart the fade.
    if (page.buttonsType == ShopPage::ButtonsType::Hidden) {
        if (widgets_.buyButton) widgets_.buyButton->StopAnimation(true);
        HideButtons(true);
        if (widgets_.lockedText && widgets_.lockedText->color.a < 1) FadeLockedText(1);
        return;
    }
    // The two video buttons exclude each other: a FreeMoneysAD page offers coins for a video,
    // other pages with buttons offer a skin for one.
    const bool coinsForVideo = page.buttonsType == ShopPage::ButtonsType::FreeMoneysAD;
    ShowObject(widgets_.watchADButton.get(), coinsForVideo);
    ShowObject(widgets_.videoSkinButton.get(), !coinsForVideo);
    if (widgets_.lockedText && widgets_.lockedText->color.a > 0) FadeLockedText(0);
    // The price is written only when a draw is possible; otherwise the group holding the buttons
    // is hidden.
    if (AnyToBuy()) {
        if (widgets_.priceText) widgets_.priceText->text = std::to_string(page.GetActualPrice());
        HideButtons(false);
    } else {
        HideButtons(true);
    }
    // The animation points at what the player can do now: the video buttons when coins fall short,
    // the buy button when they cover the price.
    if (!Rules().CoversPrice(currentCategory_, currentPage_)) {
        if (widgets_.buyButton) widgets_.buyButton->StopAnimation(true);
        if (widgets_.watchADButton) widgets_.watchADButton->PlayAnimation(true);
        if (widgets_.videoSkinButton) widgets_.videoSkinButton->PlayAnimation(true);
    } else {
        if (widgets_.buyButton) widgets_.buyButton->PlayAnimation(true);
        // Quiet, but still there to press.
        for (UIPerfectButton* video : {widgets_.watchADButton.get(), widgets_.videoSkinButton.get()})
            if (video) {
                video->StopAnimation(false);
                if (video->button) video->button->interactable = true;
            }
    }
}

bool UIShop::IsShortOfCoins() const {
    if (isRunning_ || PageHidden()) return false;
    // During a fade the group counts as visible from half alpha up, so a group at 0.3 gives false
    // even if the price is not covered.
    if (widgets_.buttonGroup && widgets_.buttonGroup->alpha < 0.5f) return false;
    // Both parts are needed: on a sold-out page the coins may also fall short, but there is
    // nothing left to spend them on.
    return AnyToBuy() && !Rules().CoversPrice(currentCategory_, currentPage_);
}

void UIShop::HideButtons(bool hide) {
    if (!widgets_.buttonGroup) return;
    engine::ui::CanvasGroup* group = widgets_.buttonGroup.get();
    if (hide) {
        if (group->alpha <= 0) return;
        Tweens::Kill(group);
        UITweens::Fade(group, 0, 0.3f);
        // Input is cut off at the start of the fade, so the buttons cannot be pressed during the
        // 0.3 s in which they are still visible.
        group->interactable = false;
        group->blocksRaycasts = false;
    } else {
        // The page type is checked here so that callers such as the end of HideCustomButton can
        // ask for the buttons without knowing which page is open.
        if (PageHidden() || group->alpha >= 1) return;
        Tweens::Kill(group);
        UITweens::Fade(group, 1, 0.35f);
        group->interactable = true;
        group->blocksRaycasts = true;
    }
}

void UIShop::SetInteractive(bool interactive) {
    if (interactive) {
        // Unlocking does not simply restart the three buttons; UpdateButtons works out again which
        // should run, since coins, price or candidates may have changed while the shop was locked.
        UpdateButtons();
    } else {
        for (UIPerfectButton* b :
             {widgets_.buyButton.get(), widgets_.watchADButton.get(), widgets_.videoSkinButton.get()})
            if (b) b->StopAnimation(true);
    }
    if (widgets_.exitButton) widgets_.exitButton->interactable = interactive;
    // Scrolling and the pager are locked together with the buttons, so the page under a running
    // draw or ad stays put.
    if (widgets_.scroll) widgets_.scroll->horizontal = interactive;
    if (widgets_.pager) widgets_.pager->isRunning = !interactive;
}

// ---------------------------------------------------------------------------------------------------
// Selection and preview

void UIShop::SelectItem(const std::string& item) {
    SelectItem(GetItemSlot(item));
}

void UIShop::SelectItem(UIShopSlot* slot) {
    if (!slot || !slot->item) return;
    const int c = state_.GetItemCategoryIndex(slot->item.get());
    // With separate selections the category decides which slots to clear, so an item outside a
    // valid one is refused. A shared selection does not need it.
    if (!state_.shareCategoriesSelectedItem() && !state_.ValidCategory(c)) return;
    // A shared selection clears the other slots of all categories, a separate one just those of
    // this category. Locked slots are passed over.
    for (UIShopSlot* other :
         state_.shareCategoriesSelectedItem() ? GetAllSlots(false) : GetCategorySlots(c, false))
        if (other != slot && other->item->unlocked) other->Unselect();
    // When the state answers false, the slot is still marked, but listeners are not told, nothing
    // is saved and the model is not rebuilt.
    if (!state_.Select(slot->item.get())) {
        slot->Select(true);
        return;
    }
    onItemSelected.Invoke(slot->item.get(), c);
    SaveData();
    Previews(slot);
    slot->Select(true);
}

void UIShop::Previews(UIShopSlot* slot) {
    // An item without a model leaves the current preview standing rather than emptying the holder.
    if (!slot || !slot->item || !slot->item->skinPrefab) return;
    if (activePreview_) Object::Destroy(activePreview_.get());
    activePreview_ = nullptr;
    // Remembered so that a video trial knows which slot's model to bring back when it ends.
    currentPreviewSlot_ = slot;
    engine::GameObject* copy = slot->item->InstantiatePreview("");
    if (!copy) return;
    // InstantiatePreview leaves the copy at its far-off position, so once it is under the holder
    // its local transform is replaced. The root takes the screen's model scale, while the item's
    // own scale stays on the first child.
    if (widgets_.previewHolder) copy->transform()->SetParent(widgets_.previewHolder.get(), false);
    copy->transform()->set_localPosition(Vector3::zero());
    copy->transform()->set_localRotation(Quaternion::Euler(UIShopItem::kPreviewModelEuler));
    copy->transform()->set_localScale(
        Vector3(widgets_.previewModelScale, widgets_.previewModelScale, widgets_.previewModelScale));
    // Set after the copy is complete, so each child it came with is moved to the preview layer as
    // well.
    SetLayerRecursive(copy, widgets_.previewLayer);
    activePreview_ = copy;
}

void UIShop::RunPreviewAnimation() {
    // The tweens below loop without end and are relative, so starting them twice would add their
    // movements together.
    if (previewAnimationStarted_) return;
    previewAnimationStarted_ = true;
    if (widgets_.previewHolder) {
        engine::Transform* holder = widgets_.previewHolder.get();
        // The starting turn is set before the tweens because they move relative to the pose they
        // find.
        holder->set_localEulerAngles(UIShopItem::kPreviewHolderEuler);
        // Swings ten degrees one way in two seconds and back in the next two. The lift below takes
        // one second each way, so the holder bobs twice for each full swing.
        Tweens::RotateLocal(holder, Vector3(0, 0, -10), 2, engine::RotateMode::LocalAxisAdd)
            .SetRelative(true)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutSine);
        Tweens::MoveLocal(holder, Vector3(0, 0.15f, 0), 1)
            .SetRelative(true)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutSine);
    }
    // A full turn every ten seconds. The linear ease and incremental loops let each turn carry on
    // from the last without a visible pause.
    if (widgets_.rays)
        Tweens::RotateLocal(widgets_.rays.get(), Vector3(0, 0, -360), 10, engine::RotateMode::FastBeyond360)
            .SetRelative(true)
            .SetLoops(-1, engine::LoopType::Incremental)
            .SetEase(engine::Ease::Linear);
}

void UIShop::VideoPreviewSelect(UIShopSlot* slotToPreview) {
    if (!slotToPreview) return;
    // Read before the trial is closed, because closing it unselects this very slot if it is the
    // one on trial. Pressing the same slot again therefore ends the trial.
    const bool wasSelected = slotToPreview->selected;
    UnselectCurrentVideoPreview();
    if (wasSelected) {
        HideCustomButton();
        return;
    }
    currentVideoPreviewSlot_ = slotToPreview;
    slotToPreview->Select(false);
    engine::Ref<UIShopSlot> target = slotToPreview;
    RequestCustomButton(
        [this, target] {
            // The offer stays up after a press, as an item may need several videos;
            // PassWatchedVideo hides it once the last one is counted.
            if (target) WatchItemVideo(target.get());
        },
        false);
    // Must be taken before Previews, which overwrites currentPreviewSlot_. With A selected, trying
    // B and then C first restores A in UnselectCurrentVideoPreview, so A is stored here and not B,
    // and closing C leads back to A.
    lastPreviewItem_ = currentPreviewSlot_;
    Previews(slotToPreview);
}

void UIShop::UnselectCurrentVideoPreview() {
    // With no trial open this does nothing, so UpdateButtons can call it on each refresh without
    // rebuilding the model.
    if (!currentVideoPreviewSlot_) return;
    currentVideoPreviewSlot_->Unselect();
    currentVideoPreviewSlot_ = nullptr;
    if (lastPreviewItem_) Previews(lastPreviewItem_.get());
}

void UIShop::RequestCustomButton(std::function<void()> onClick, bool hideOnClick) {
    if (!widgets_.customEventButton) return;
    engine::ui::Button* button = widgets_.customEventButton.get();
    auto* group = button->GetComponent<engine::ui::CanvasGroup>();
    auto* perfect = button->GetComponent<UIPerfectButton>();
    // The pop-in plays only when the button was not on offer. Moving from one video item to
    // another keeps it in place and just swaps what a press does. If it is still fading out, the
    // fade is stopped and alpha restored.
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
        // The button may be destroyed during the 0.35 s pop, so its animation is started through a
        // checked reference.
        engine::Ref<UIPerfectButton> animate = perfect;
        Tweens::Scale(t, 1.0f, 0.35f).SetEase(engine::Ease::OutBack).OnComplete([animate] {
            if (animate) animate->PlayAnimation(true);
        });
    }
    // Without this, a press would also run the action of the item offered before.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(this, [this, onClick = std::move(onClick), hideOnClick] {
        if (onClick) onClick();
        if (hideOnClick) HideCustomButton();
    });
    // The offer takes the place of both the buy buttons and the locked text; HideCustomButton
    // brings back whichever suits the page.
    HideButtons(true);
    if (widgets_.lockedText) FadeLockedText(0);
}

void UIShop::HideCustomButton() {
    if (!widgets_.customEventButton || !customButtonShown_) return;
    // Cleared before the fade starts, so that finding it true again in finish means a new offer
    // was made in between and its button must stay.
    customButtonShown_ = false;
    engine::ui::Button* button = widgets_.customEventButton.get();
    auto* group = button->GetComponent<engine::ui::CanvasGroup>();
    engine::Ref<engine::ui::Button> ref = button;
    auto finish = [this, ref] {
        if (!ref) return;
        if (customButtonShown_) return;  // offered again while fading out
        ref->gameObject()->SetActive(false);
        if (auto* perfect = ref->GetComponent<UIPerfectButton>()) perfect->StopAnimation(true);
        ref->onClick.RemoveAllListeners();
        // On a page with hidden buttons the locked text returns, and the HideButtons call after it
        // has no effect there.
        if (PageHidden()) FadeLockedText(1);
        HideButtons(false);
    };
    if (group) {
        Tweens::Kill(group);
        UITweens::Fade(group, 0, 0.35f).OnComplete(finish);
    } else {
        // With no canvas group to fade, the button is switched off and its handlers dropped at
        // once.
        finish();
    }
}

void UIShop::ExitShop() {
    Haptics::Light();
    // Deactivating the screen is what leads to OnDisable, which switches the preview camera off.
    gameObject()->SetActive(false);
}

void UIShop::EnableShopButtonMarker(bool active) {
    if (!widgets_.shopButtonMarker) return;
    engine::Transform* t = widgets_.shopButtonMarker->transform();
    Tweens::Kill(t);
    widgets_.shopButtonMarker->gameObject()->SetActive(active);
    if (!active) return;
    // Stopping the pulse can leave the marker anywhere between 1 and 1.2, so the scale is reset;
    // otherwise each restart would pulse from a larger size.
    t->set_localScale(Vector3::one());
    Tweens::Scale(t, 1.2f, 0.4f).SetLoops(-1, engine::LoopType::Yoyo).SetEase(engine::Ease::InOutSine);
}
