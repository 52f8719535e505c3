#include "game/ui/UIIconLabel.hpp"

#include <algorithm>
#include <cmath>

using namespace engine;
using engine::ui::RectTransform;

namespace {

// The vertical centre and height of `rt` in its parent's space, measured from the parent's centre.
void Measure(const RectTransform* rt, float& y, float& height) {
    const Rect r = rt->rect();
    height = r.height;
    const float centre = rt->localPosition().y + r.y + r.height * 0.5f;
    const auto* parent = dynamic_cast<const RectTransform*>(rt->parent());
    const float parentCentre = parent ? parent->rect().y + parent->rect().height * 0.5f : 0;
    y = centre - parentCentre;
}

void Centre(RectTransform* rt, Vector2 at, Vector2 size) {
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->set_pivot({0.5f, 0.5f});
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(at);
}

}  // namespace

void UIIconLabel::Layout() {
    RectTransform* i = icon.get();
    ui::Text* t = label.get();
    if (!i || !t) return;
    auto* parent = dynamic_cast<RectTransform*>(t->transform()->parent());
    if (!parent || i->parent() != parent) return;
    if (!measured_) {
        Measure(i, icon_.y, icon_.height);
        Measure(t->rectTransform(), label_.y, label_.height);
        fontSize_ = t->fontSize;
        // The label's rectangle is made to its text's width: it must never wrap inside it.
        t->horizontalOverflow = ui::Text::HorizontalWrapMode::Overflow;
        t->alignment = ui::TextAnchor::MiddleCenter;
        measured_ = true;
    }
    // A size set from outside since the last layout is the label's own size from now on.
    if (laidSize_ >= 0 && t->fontSize != laidSize_) fontSize_ = t->fontSize;
    const float width = parent->rect().width;
    const float iconWidth = i->rect().width;
    const float room = std::max(0.0f, width - 2 * padding - iconWidth - (t->text.empty() ? 0 : gap));
    t->fontSize = fontSize_;
    float textWidth = t->text.empty() ? 0 : t->preferredWidth();
    if (textWidth > room && textWidth > 0) {
        t->fontSize =
            std::max(1, static_cast<int>(std::floor(static_cast<float>(fontSize_) * room / textWidth)));
        textWidth = std::min(room, t->preferredWidth());
    }
    const float spacing = t->text.empty() ? 0 : gap;
    const float left = -(iconWidth + spacing + textWidth) * 0.5f;
    Centre(i, {left + iconWidth * 0.5f, icon_.y}, {iconWidth, icon_.height});
    // A little slack either side, so rounding never clips the last letter.
    Centre(t->rectTransform(), {left + iconWidth + spacing + textWidth * 0.5f, label_.y},
           {textWidth + 4, label_.height});
    laidText_ = t->text;
    laidSize_ = t->fontSize;
    laidWidth_ = width;
}

void UIIconLabel::LateUpdate() {
    const ui::Text* t = label.get();
    const auto* parent = t ? dynamic_cast<const RectTransform*>(t->transform()->parent()) : nullptr;
    if (!t || !parent) return;
    if (t->text != laidText_ || t->fontSize != laidSize_ || parent->rect().width != laidWidth_) Layout();
}
