#pragma once
// Red "!" badges on a screen's buttons that have something new to see (an upgrade the coins now buy, a
// free spin ready), each shown while its question says so, asked twice a second while the screen is up.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/ui/RectTransform.hpp"

class UIButtonBadges : public engine::Behaviour {
public:
    struct Badge {
        engine::Ref<engine::ui::RectTransform> badge;
        std::function<bool()> due;
    };
    std::vector<Badge> badges;

    void Add(engine::ui::RectTransform* badge, std::function<bool()> due);
    void Refresh();

    void OnEnable() override;
    void Update() override;

private:
    float wait_ = 0;
};
