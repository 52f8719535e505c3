/*
 * Switches a tab strip between its selected and plain looks and runs the notification badges.
 * SwitchToggle resets every tab before picking one, then tells the listeners. Start selects the
 * first tab and sets the badges moving, after which showing a badge is only a matter of activating
 * its object.
 */
#include "game/ui/UIToggles.hpp"

#include "engine/tween/Tweens.hpp"
#include "engine/ui/UITweens.hpp"

using namespace engine;
using namespace engine::ui;

void UIToggles::Start() {
    // This raises OnSwitch with 0, so a listener added before Start hears about the first tab too.
    SwitchToggle(0);
    for (const Ref<RectTransform>& badge : togglesNotifications) {
        RectTransform* r = badge.get();
        if (!r) continue;
        // A badge bobs while it is up, on the unscaled clock so a paused game still shows it alive.
        UITweens::AnchorPosY(r, r->anchoredPosition().y + 5, 0.3f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetUpdate(true);
        Tweens::Scale(r, 1.1f, 0.3f).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
    }
}

void UIToggles::SwitchToggle(int index) {
    current = index;
    for (const Ref<GameObject>& tab : activeToggle)
        if (GameObject* go = tab.get()) go->SetActive(false);
    for (const Ref<GameObject>& tab : notActiveToggle)
        if (GameObject* go = tab.get()) go->SetActive(true);
    // An index outside the strip leaves every tab plain, yet current keeps it and OnSwitch still
    // passes it on.
    if (index >= 0 && index < static_cast<int>(activeToggle.size())) {
        if (GameObject* go = activeToggle[index].get()) go->SetActive(true);
        if (index < static_cast<int>(notActiveToggle.size()))
            if (GameObject* go = notActiveToggle[index].get()) go->SetActive(false);
    }
    OnSwitch.Invoke(index);
}

void UIToggles::SetNotification(int index, bool on) {
    if (index < 0 || index >= static_cast<int>(togglesNotifications.size())) return;
    if (RectTransform* r = togglesNotifications[index].get()) r->gameObject()->SetActive(on);
}

bool UIToggles::HasNotification(int index) const {
    if (index < 0 || index >= static_cast<int>(togglesNotifications.size())) return false;
    const RectTransform* r = togglesNotifications[index].get();
    return r && r->gameObject()->activeSelf();
}
