#pragma once
// Multicast callbacks. Handlers run in the order added; Add returns a token that removes the handler;
// raising an empty event does nothing; handlers may add or remove handlers (their own included) while
// the event fires: added ones first run on the next raise. A handler bound to an owner object is
// skipped once that owner is destroyed. Copying an event gives an empty one (handlers belong to the
// instance they were added to).
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {

namespace detail {
struct EventCoreBase {
    virtual ~EventCoreBase() = default;
    virtual void RemoveHandler(uint64_t id) = 0;
};
}  // namespace detail

class EventToken {
public:
    EventToken() = default;
    EventToken(std::weak_ptr<detail::EventCoreBase> core, uint64_t id) : core_(std::move(core)), id_(id) {}
    void Remove() {
        if (auto c = core_.lock()) c->RemoveHandler(id_);
        core_.reset();
    }
    bool IsConnected() const { return !core_.expired(); }

private:
    std::weak_ptr<detail::EventCoreBase> core_;
    uint64_t id_ = 0;
};

// Removes its handler when it goes out of scope.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(EventToken t) : token_(std::move(t)) {}
    ScopedConnection(ScopedConnection&& o) noexcept : token_(std::exchange(o.token_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            token_.Remove();
            token_ = std::exchange(o.token_, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { token_.Remove(); }
    void Remove() { token_.Remove(); }

private:
    EventToken token_;
};

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    EventToken Add(Fn fn) { return AddImpl(std::move(fn), nullptr); }
    // Skipped (and dropped) once `owner` is destroyed.
    EventToken Add(const Object* owner, Fn fn) { return AddImpl(std::move(fn), owner); }
    // Runs at the next raise only, then lets go of the event (skipped and dropped like Add's once
    // `owner` is destroyed).
    EventToken AddOnce(const Object* owner, Fn fn) {
        auto token = std::make_shared<EventToken>();
        *token = Add(owner, [token, fn = std::move(fn)](Args... args) {
            token->Remove();
            fn(args...);
        });
        return *token;
    }
    EventToken operator+=(Fn fn) { return Add(std::move(fn)); }
    void Remove(EventToken& token) { token.Remove(); }

    void Invoke(Args... args) const {
        if (!core_ || core_->handlers.empty()) return;
        std::shared_ptr<Core> core = core_;  // the owner of this event may die inside a handler
        core->depth++;
        const size_t count = core->handlers.size();
        for (size_t i = 0; i < count; ++i) {
            std::shared_ptr<Handler> h = core->handlers[i];
            if (h->removed) continue;
            if (h->owned && !(h->owner && h->owner->ptr)) {
                h->removed = true;
                core->dirty = true;
                continue;
            }
            h->fn(args...);
        }
        if (--core->depth == 0 && core->dirty) core->Compact();
    }
    void operator()(Args... args) const { Invoke(args...); }

    void Clear() {
        if (!core_) return;
        for (auto& h : core_->handlers)
            h->removed = true;
        core_->dirty = true;
        if (core_->depth == 0) core_->Compact();
    }
    size_t Count() const {
        if (!core_) return 0;
        size_t n = 0;
        for (auto& h : core_->handlers)
            n += h->removed ? 0 : 1;
        return n;
    }
    bool empty() const { return Count() == 0; }

private:
    struct Handler {
        uint64_t id;
        Fn fn;
        std::shared_ptr<ObjectHandle> owner;
        bool owned = false;
        bool removed = false;
    };
    struct Core : detail::EventCoreBase {
        std::vector<std::shared_ptr<Handler>> handlers;
        uint64_t nextId = 1;
        int depth = 0;
        bool dirty = false;
        void RemoveHandler(uint64_t id) override {
            for (auto& h : handlers)
                if (h->id == id) {
                    h->removed = true;
                    dirty = true;
                }
            if (depth == 0) Compact();
        }
        void Compact() {
            std::erase_if(handlers, [](const std::shared_ptr<Handler>& h) { return h->removed; });
            dirty = false;
        }
    };

    EventToken AddImpl(Fn fn, const Object* owner) {
        if (!fn) return {};
        if (!core_) core_ = std::make_shared<Core>();
        auto h = std::make_shared<Handler>();
        h->id = core_->nextId++;
        h->fn = std::move(fn);
        if (owner) {
            h->owner = owner->handle();
            h->owned = true;
        }
        core_->handlers.push_back(std::move(h));
        return EventToken(core_, core_->handlers.back()->id);
    }

    mutable std::shared_ptr<Core> core_;
};

}  // namespace engine
