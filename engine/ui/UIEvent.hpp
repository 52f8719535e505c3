#pragma once
// The callbacks of widgets (Button.onClick, Toggle.onValueChanged...): an engine Event whose listeners
// screens replace freely (RemoveAllListeners, then AddListener).
#include "engine/core/Event.hpp"

namespace engine::ui {

template <class... Args>
class UIEvent : public Event<Args...> {
public:
    using typename Event<Args...>::Fn;
    EventToken AddListener(Fn fn) { return this->Add(std::move(fn)); }
    // Skipped once `owner` is destroyed.
    EventToken AddListener(const Object* owner, Fn fn) { return this->Add(owner, std::move(fn)); }
    void RemoveListener(EventToken& token) { token.Remove(); }
    void RemoveAllListeners() { this->Clear(); }
};

}  // namespace engine::ui
