#pragma once
// An icon beside its label, the pair centred in their parent (a button's face) with a gap between them:
// laid out again whenever the label's text or size changes, so a longer text never runs under the icon.
// A label too long for the room left beside the icon is drawn smaller, not over the icon or off the face.
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

class UIIconLabel : public engine::Behaviour {
public:
    // Siblings under the same parent.
    engine::Ref<engine::ui::RectTransform> icon;
    engine::Ref<engine::ui::Text> label;
    // Canvas units between the icon and the text, and kept free at each end of the parent.
    float gap = 24;
    float padding = 28;

    // Places both now (it also runs before every frame is drawn when anything changed).
    void Layout();
    void LateUpdate() override;

private:
    struct Placed {
        float y = 0, height = 0;
    };
    bool measured_ = false;
    Placed icon_, label_;
    int fontSize_ = 0;  // the label's own size, before any shrinking to fit
    std::string laidText_;
    int laidSize_ = -1;
    float laidWidth_ = -1;
};
