/*
 * Keeps a number between two limits and mirrors it in the anchors of a fill and a handle. Pointer
 * input goes through UpdateDrag, which turns a screen point into a 0..1 fraction, and then through
 * Set, which clamps, stores, redraws and only then notifies. The stored number is clamped again
 * whenever it is read, so edited limits show at the next Update without an event.
 */
#include "engine/ui/Slider.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"

namespace engine::ui {

// The limits may be given in reverse order, so they are sorted before clamping.
float Slider::ClampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float c = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? Mathf::Round(c) : c;
}

float Slider::value() const {
    return ClampValue(value_);
}

float Slider::normalizedValue() const {
    // Equal limits leave no span to divide by; the bar then shows empty.
    if (Mathf::Approximately(minValue, maxValue)) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::set_normalizedValue(float v) {
    set_value(Mathf::Lerp(minValue, maxValue, v));
}

void Slider::Set(float v, bool sendCallback) {
    float nv = ClampValue(v);
    if (value_ == nv) {
        UpdateVisuals();
        return;
    }
    // Stored and drawn before the listeners run, so a handler that reads the slider, or sets it
    // again, meets the new state.
    value_ = nv;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(nv);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::Update() {
    Selectable::Update();
    // Limits may be edited as plain fields; keep the bar honest.
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        auto* img = fill->gameObject()->GetComponent<Image>();
        Vector2 amin = fill->anchorMin(), amax = fill->anchorMax();
        // A Filled image shows the value by fillAmount, so its anchors span the whole axis.
        // Otherwise the anchors carry it: n = 0.3 gives 0 to 0.3, or 0.7 to 1 when reversed.
        if (img && img->type == Image::Type::Filled) {
            img->fillAmount = n;
            amin[axis] = 0;
            amax[axis] = 1;
        } else if (reverse) {
            amin[axis] = 1 - n;
            amax[axis] = 1;
        } else {
            amin[axis] = 0;
            amax[axis] = n;
        }
        // This runs every frame, so the anchors are written only when they differ.
        if (!(amin == fill->anchorMin()) || !(amax == fill->anchorMax())) fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 amin = handle->anchorMin(), amax = handle->anchorMax();
        amin[axis] = amax[axis] = reverse ? 1 - n : n;
        if (!(amin == handle->anchorMin()) || !(amax == handle->anchorMax())) handle->SetAnchors(amin, amax);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The pointer is measured against the handle's parent, else the fill's parent, else the
    // slider's own rectangle.
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.get()) area = dynamic_cast<RectTransform*>(h->parent());
    if (!area)
        if (RectTransform* f = fillRect.get()) area = dynamic_cast<RectTransform*>(f->parent());
    if (!area) area = dynamic_cast<RectTransform*>(transform());
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, e.pressEventCamera,
                                                                  local))
        return;
    const int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    Rect r = area->rect();
    float size = axis == 0 ? r.width : r.height;
    if (size <= 0) return;
    // With r.x = -100, a width of 200 and a local x of 50 this gives 150 / 200 = 0.75, which a
    // reversed slider takes as 0.25. Points beyond the ends stick to 0 or 1.
    float v = Mathf::Clamp01((local[axis] - (axis == 0 ? r.x : r.y)) / size);
    set_normalizedValue(reverse ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable() || e.button != PointerEventData::InputButton::Left) return;
    Selectable::OnPointerDown(e);
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable() || e.button != PointerEventData::InputButton::Left) return;
    UpdateDrag(e);
}

}  // namespace engine::ui
