/*
 * Keeps a toggle's state, its check mark and its listeners in step, and holds a group to its
 * switching rule. State changes go through Set, which stores the value, lets an active group
 * switch the other members off, then fades the mark and calls the listeners. A toggle joins its
 * group when enabled and leaves when disabled or destroyed, so the group's queries see enabled
 * members only.
 */
#include "engine/ui/Toggle.hpp"

#include <algorithm>

#include "engine/ui/Graphic.hpp"

namespace engine::ui {

void Toggle::set_group(ToggleGroup* g) {
    if (group_.get() == g) return;
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    group_ = g;
    if (g && isActiveAndEnabled()) g->RegisterToggle(this);
    // A toggle that joins while on wins: members that were on are switched off.
    if (g && isOn_ && isActiveAndEnabled()) g->NotifyToggleOn(this);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.get()) g->RegisterToggle(this);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::Set(bool value, bool sendCallback) {
    if (isOn_ == value) return;
    isOn_ = value;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // When the only member on is set to false, no member is on any more, so without
        // allowSwitchOff it goes straight back to on. With sendCallback its listeners are then
        // called with true.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = graphic.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    set_isOn(!isOn_);
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    if (!t) return;
    for (auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Refs that have become null are dropped on the way.
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // Runs over a copy, because listeners called here may enable, disable or regroup toggles and
    // so change toggles_. The given toggle must already be on, or the last member switched off
    // would turn itself on again.
    for (auto& r : std::vector<Ref<Toggle>>(toggles_)) {
        Toggle* t = r.get();
        if (!t || t == toggle) continue;
        if (sendCallback)
            t->set_isOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return r && r->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (r && r->isOn()) out.push_back(r.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Without this, Set would turn the last member back on.
    allowSwitchOff = true;
    for (auto& r : std::vector<Ref<Toggle>>(toggles_)) {
        if (!r) continue;
        if (sendCallback)
            r->set_isOn(false);
        else
            r->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty())
        for (auto& r : toggles_)
            if (Toggle* t = r.get()) {
                // Listeners may change toggles_ during this call, so the loop must end right after
                // it.
                t->set_isOn(true);
                break;
            }
}

}  // namespace engine::ui
