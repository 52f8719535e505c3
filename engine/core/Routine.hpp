#pragma once
// Routines: C++20 coroutines started on a Behaviour (StartCoroutine). Each co_await names what to wait
// for; a routine stops with its owner (destroyed, or its object deactivated) or on request.
//
//   Routine Blink() {
//       while (true) { Toggle(); co_await WaitForSeconds{0.5f}; }
//   }
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

struct NextFrame {};  // resume in the next frame, after Update
struct WaitForSeconds {
    float seconds;
};  // game clock (stops at time scale 0)
struct WaitForSecondsRealtime {
    float seconds;
};                             // unscaled clock
struct WaitForFixedUpdate {};  // after the next physics step
struct WaitForEndOfFrame {};   // after rendering, this frame (next frame if already there)
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class Routine;
namespace detail {
struct RoutineState;
}

class Routine {
public:
    struct promise_type {
        detail::RoutineState* state = nullptr;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitForFixedUpdate);
        std::suspend_always await_transform(WaitForEndOfFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
        // Waits for a nested routine, which runs on the same owner.
        std::suspend_always await_transform(Routine&& child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

// Identifies a started routine; stopping a finished one does nothing.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

class Behaviour;

// The scheduler that resumes routines at their points of the frame; the frame runner drives it.
class Routines {
public:
    enum class Phase { Fixed, Update, EndOfFrame };
    static RoutineId Start(Behaviour* owner, Routine routine);
    static void Stop(RoutineId id);
    static void StopAll(const Behaviour* owner);
    static bool IsRunning(RoutineId id);
    static int Count();
    static void Run(Phase phase);
    static void Clear();  // drops every routine (tests, shutdown)
};

}  // namespace engine
