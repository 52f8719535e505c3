#pragma once
// A tab strip: shows one tab's selected look and every other tab's plain look, and says which was picked.
// Tabs may carry a bobbing notification badge ("something new in here").
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/RectTransform.hpp"

class UIToggles : public engine::Behaviour {
public:
    // The look of each tab when selected and when not; equal lengths.
    std::vector<engine::Ref<engine::GameObject>> activeToggle;
    std::vector<engine::Ref<engine::GameObject>> notActiveToggle;
    int current = 0;
    // Raised with the selected index.
    engine::Event<int> OnSwitch;
    // One badge per tab (entries may be null), shown and hidden with SetNotification.
    std::vector<engine::Ref<engine::ui::RectTransform>> togglesNotifications;

    void Start() override;
    void SwitchToggle(int index);
    // Shows or hides tab `index`'s badge; out of range does nothing.
    void SetNotification(int index, bool on);
    bool HasNotification(int index) const;
};
