/*
 * Turns drags on a scroll view into page changes. OnBeginDrag and OnDrag track the content's x and
 * keep a candidate page in swipe_, OnEndDrag picks that page or the nearest one, and SwipePage
 * snaps to it. Enabling the object returns it to page 0.
 */
#include "game/ui/UIScrollSwipe.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"

using namespace engine;
using namespace engine::ui;

void UIScrollSwipe::OnEnable() {
    StartCoroutine(ResetWhenLaidOut());
}

// Layout groups settle the content over the first frames after activation; the reset waits them out.
Routine UIScrollSwipe::ResetWhenLaidOut() {
    for (int i = 0; i < 3; ++i)
        co_await WaitForEndOfFrame{};
    if (RectTransform* r = pagesRect.get()) r->set_anchoredPosition({0, r->anchoredPosition().y});
    currentPage = 0;
    swipe_ = -1;
    if (ScrollRect* s = scroll.get()) s->StopMovement();
    if (!pages.empty())
        if (Toggle* t = pages[0].toggle.get()) t->set_isOn(true);
    Log::Debug("yes");
}

bool UIScrollSwipe::Ignored() const {
    // A snap still under way counts as busy, so a new drag cannot pick a page from a moving
    // position.
    return isRunning || !pagesRect || Tweens::IsTweening(pagesRect.get());
}

void UIScrollSwipe::OnBeginDrag(PointerEventData&) {
    if (RectTransform* r = pagesRect.get()) xTemp_ = r->anchoredPosition().x;
}

void UIScrollSwipe::OnDrag(PointerEventData&) {
    if (Ignored()) return;
    const float x = pagesRect->anchoredPosition().x;
    const float d = xTemp_ - x;
    const int last = static_cast<int>(pages.size()) - 1;
    // The content moves left to show later pages, so a falling x means forward: from -700 to -715
    // gives 15, above the threshold, and picks the next page. Each step overwrites the choice, so
    // slowing down before release cancels a flick.
    if (d > kFlick && currentPage < last)
        swipe_ = currentPage + 1;
    else if (d < -kFlick && currentPage > 0)
        swipe_ = currentPage - 1;
    else
        swipe_ = -1;
    xTemp_ = x;
}

void UIScrollSwipe::OnEndDrag(PointerEventData&) {
    if (Ignored() || pages.empty()) return;
    SwipePage(swipe_ != -1 ? swipe_ : NearestPage(pagesRect->anchoredPosition().x));
}

int UIScrollSwipe::NearestPage(float x) const {
    int best = 0;
    for (int i = 1; i < static_cast<int>(pages.size()); ++i)
        if (std::fabs(pages[i].pagePosition - x) < std::fabs(pages[best].pagePosition - x)) best = i;
    return best;
}

void UIScrollSwipe::SwipePage(int pageID) {
    if (pageID < 0 || pageID >= static_cast<int>(pages.size())) return;
    if (Toggle* t = pages[pageID].toggle.get()) t->set_isOn(true);
    // The scroll view's own glide would fight the snap.
    if (ScrollRect* s = scroll.get()) s->StopMovement();
    if (RectTransform* r = pagesRect.get())
        UITweens::AnchorPosX(r, pages[pageID].pagePosition, kSnapDuration).SetUpdate(true);
    // The page counts as current from the start of the tween, not from its end.
    currentPage = pageID;
    swipe_ = -1;
    Log::Debug("yes2");
    onPageChanged.Invoke(pageID);
}
