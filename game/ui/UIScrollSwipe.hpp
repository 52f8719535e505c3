#pragma once
// Snaps a horizontal scroll view to pages: a flick (more than 10 units in the last drag step) moves one
// page, never past the first or the last; a slow drag settles on the nearest page.
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Routine.hpp"
#include "engine/ui/EventData.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Toggle.hpp"

class UIScrollSwipe : public engine::Behaviour,
                      public engine::ui::IBeginDragHandler,
                      public engine::ui::IDragHandler,
                      public engine::ui::IEndDragHandler {
public:
    static constexpr float kFlick = 10.0f;
    static constexpr float kSnapDuration = 0.2f;

    struct ScrollPage {
        // The content's anchored x that shows this page.
        float pagePosition = 0;
        // Optional page indicator.
        engine::Ref<engine::ui::Toggle> toggle;
    };

    std::vector<ScrollPage> pages;
    engine::Ref<engine::ui::RectTransform> pagesRect;
    engine::Ref<engine::ui::ScrollRect> scroll;
    int currentPage = 0;
    // While set, drags are ignored.
    bool isRunning = false;
    // Raised by every SwipePage with the page it goes to (a flick, a settle, or a call).
    engine::Event<int> onPageChanged;

    void OnEnable() override;
    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;

    // Tweens the content to the page (0.2 s, unscaled) and switches its indicator on.
    void SwipePage(int pageID);
    // The page whose position is nearest to content x `x` (the first of equal distances).
    int NearestPage(float x) const;

private:
    bool Ignored() const;
    engine::Routine ResetWhenLaidOut();

    int swipe_ = -1;
    float xTemp_ = 0;
};
