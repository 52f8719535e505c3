/*
 * Runs coroutines that belong to a Behaviour, resuming each when what it waits for has come. Start
 * steps a routine to its first co_await, where an await_transform overload records the kind of
 * wait and when it is due; Run then steps those that are ready in the given phase. A routine
 * awaiting another is resumed by Finish when that child completes. Finished states stay in
 * g_routines until Compact erases them, which it does only when no Start or Run is on the stack
 * still holding pointers to them. Nothing here locks, so all calls must come from one thread.
 */
#include "engine/core/Routine.hpp"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"

namespace engine {
namespace detail {

enum class WaitKind { None, Frame, Seconds, Realtime, Fixed, EndOfFrame, Until, While, Child };

struct RoutineState {
    uint64_t id = 0;
    const Behaviour* owner = nullptr;
    // Outlives the owner, so Run can see that it is gone without touching the owner pointer.
    std::shared_ptr<ObjectHandle> ownerHandle;
    Routine::Handle h;
    WaitKind kind = WaitKind::None;
    double wakeAt = 0;
    int dueFrame = 0;
    uint64_t dueFixed = 0;
    std::function<bool()> condition;
    RoutineState* child = nullptr;  // the nested routine this one waits for
    bool childStarted = false;
    RoutineState* parent = nullptr;
    // Set while the coroutine is executing, when its frame must not be destroyed.
    bool running = false;
    bool done = false;
};

}  // namespace detail

using detail::RoutineState;
using detail::WaitKind;

namespace {
std::vector<std::unique_ptr<RoutineState>> g_routines;
uint64_t g_nextId = 1;
bool g_inEndOfFrame = false;
int g_runDepth = 0;

void Finish(RoutineState* st);

void DestroyFrame(RoutineState* st) {
    if (st->h) {
        st->h.destroy();
        st->h = {};
    }
}

// Resumes the routine until its next wait, its end or a stop. The kind is cleared first, so only a
// wait made during this step counts.
void Step(RoutineState* st) {
    if (st->done || st->running) return;
    st->kind = WaitKind::None;
    st->running = true;
    st->h.resume();
    st->running = false;
    if (st->done) {  // stopped from inside itself
        DestroyFrame(st);
        return;
    }
    if (st->h.done()) {
        Finish(st);
        return;
    }
    // The child starts only now that the parent is suspended. Begun inside await_transform, a
    // child that ended at once would find its parent still running, and Finish could not resume
    // it.
    if (st->kind == WaitKind::Child && !st->childStarted) {
        st->childStarted = true;
        Step(st->child);
    }
}

void Finish(RoutineState* st) {
    st->done = true;
    DestroyFrame(st);
    if (RoutineState* p = st->parent; p && !p->done && p->kind == WaitKind::Child && p->child == st) {
        p->child = nullptr;
        // The parent goes on within this same call, without waiting a frame.
        Step(p);
    }
}

void Kill(RoutineState* st) {
    if (st->done) return;
    st->done = true;
    // A routine that stops itself is still executing, so its frame is left for Step to destroy
    // once resume returns.
    if (!st->running) DestroyFrame(st);
    // This routine is already marked done, so the child's own Kill does not reschedule it.
    if (st->child) Kill(st->child);
    // A parent waiting on a stopped child carries on at the next frame.
    if (RoutineState* p = st->parent; p && !p->done && p->kind == WaitKind::Child && p->child == st) {
        p->child = nullptr;
        p->kind = WaitKind::Frame;
        p->dueFrame = Time::frameCount() + 1;
    }
}

RoutineState* Create(const Behaviour* owner, Routine::Handle h) {
    auto st = std::make_unique<RoutineState>();
    st->id = g_nextId++;
    st->owner = owner;
    st->ownerHandle = owner->handle();
    st->h = h;
    // Needed before the first resume, since the await_transform overloads write through this
    // pointer.
    h.promise().state = st.get();
    g_routines.push_back(std::move(st));
    return g_routines.back().get();
}

void Compact() {
    if (g_runDepth > 0) return;
    std::erase_if(g_routines, [](const std::unique_ptr<RoutineState>& s) { return s->done && !s->running; });
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("A routine threw and was stopped: ", e.what());
    } catch (...) {
        Log::Error("A routine threw and was stopped");
    }
    if (state) state->done = true;
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    state->kind = WaitKind::Frame;
    state->dueFrame = Time::frameCount() + 1;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    state->kind = WaitKind::Seconds;
    // Even a wait of 0 seconds lasts until the next frame. Awaited at time 2.0 with 0.5 seconds,
    // it ends in the first Update pass of a later frame at 2.5 or beyond.
    state->dueFrame = Time::frameCount() + 1;
    state->wakeAt = Time::timeAsDouble() + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    state->kind = WaitKind::Realtime;
    state->dueFrame = Time::frameCount() + 1;
    state->wakeAt = Time::realtimeSinceStartupAsDouble() + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForFixedUpdate) {
    state->kind = WaitKind::Fixed;
    // Run needs a count above this: awaited at count 7 between steps, it resumes at 8; awaited
    // inside a step, at 9.
    state->dueFixed = Time::fixedStepCount() + (Time::inFixedTimeStep() ? 1 : 0);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
    state->kind = WaitKind::EndOfFrame;
    // Awaited during the end-of-frame pass itself, it is due a frame later.
    state->dueFrame = Time::frameCount() + (g_inEndOfFrame ? 1 : 0);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    state->kind = WaitKind::Until;
    state->dueFrame = Time::frameCount() + 1;
    // The condition is first asked next frame, so one that already holds still costs a frame.
    state->condition = std::move(w.condition);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
    state->kind = WaitKind::While;
    state->dueFrame = Time::frameCount() + 1;
    state->condition = std::move(w.condition);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine&& child) {
    Handle h = child.Release();
    // An empty routine has nothing to run and counts as waiting one frame.
    if (!h) {
        state->kind = WaitKind::Frame;
        state->dueFrame = Time::frameCount() + 1;
        return {};
    }
    // The child takes the same owner, so StopAll stops it along with its parent.
    RoutineState* c = Create(state->owner, h);
    c->parent = state;
    state->kind = WaitKind::Child;
    state->child = c;
    state->childStarted = false;
    return {};
}

RoutineId Routines::Start(Behaviour* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner || owner->IsDestroyPending() || !owner->gameObject() ||
        !owner->gameObject()->activeInHierarchy()) {
        Log::Warning("A routine cannot start on '",
                     owner && owner->gameObject() ? owner->gameObject()->name : "?",
                     "': its object is inactive or destroyed");
        h.destroy();
        return {};
    }
    RoutineState* st = Create(owner, h);
    uint64_t id = st->id;
    // Keeps a Stop made inside the routine from erasing st while Step still uses it.
    g_runDepth++;
    Step(st);  // runs up to its first wait, as callers expect
    g_runDepth--;
    return RoutineId{id};
}

void Routines::Stop(RoutineId id) {
    for (auto& st : g_routines)
        if (st->id == id.value) {
            Kill(st.get());
            break;
        }
    Compact();
}

void Routines::StopAll(const Behaviour* owner) {
    for (size_t i = 0; i < g_routines.size(); ++i)
        if (g_routines[i]->owner == owner) Kill(g_routines[i].get());
    Compact();
}

bool Routines::IsRunning(RoutineId id) {
    for (auto& st : g_routines)
        if (st->id == id.value) return !st->done;
    return false;
}

int Routines::Count() {
    int n = 0;
    for (auto& st : g_routines)
        n += st->done ? 0 : 1;
    return n;
}

void Routines::Run(Phase phase) {
    g_runDepth++;
    g_inEndOfFrame = phase == Phase::EndOfFrame;
    const int frame = Time::frameCount();
    // Routines started while this runs wait for a later pass.
    const size_t n = g_routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* st = g_routines[i].get();
        if (st->done || st->running) continue;
        // A destroyed owner ends its routines here; one that is merely inactive does not.
        if (!st->ownerHandle->ptr) {
            Kill(st);
            continue;
        }
        bool ready = false;
        switch (st->kind) {
            case WaitKind::Fixed:
                ready = phase == Phase::Fixed && Time::fixedStepCount() > st->dueFixed;
                break;
            case WaitKind::EndOfFrame:
                ready = phase == Phase::EndOfFrame && frame >= st->dueFrame;
                break;
            case WaitKind::Frame:
                ready = phase == Phase::Update && frame >= st->dueFrame;
                break;
            case WaitKind::Seconds:
                ready = phase == Phase::Update && frame >= st->dueFrame && Time::timeAsDouble() >= st->wakeAt;
                break;
            case WaitKind::Realtime:
                ready = phase == Phase::Update && frame >= st->dueFrame &&
                        Time::realtimeSinceStartupAsDouble() >= st->wakeAt;
                break;
            case WaitKind::Until:
                ready = phase == Phase::Update && frame >= st->dueFrame && st->condition();
                break;
            case WaitKind::While:
                ready = phase == Phase::Update && frame >= st->dueFrame && !st->condition();
                break;
            // A Child wait is never ready here; Finish or Kill moves the parent on.
            default:
                break;
        }
        if (ready) Step(st);
    }
    g_inEndOfFrame = false;
    g_runDepth--;
    Compact();
}

void Routines::Clear() {
    for (auto& st : g_routines) {
        st->done = true;
        if (!st->running) DestroyFrame(st.get());
    }
    // With a Start or Run on the stack the states must stay, as its steps still point at them.
    if (g_runDepth == 0) g_routines.clear();
}

namespace {
[[maybe_unused]] const bool registered = Statics::Add("Routines", Statics::Order::Engine, [] {
    Routines::Clear();
    // Ids restart only when no state is left that could share one.
    if (g_routines.empty()) g_nextId = 1;
});
}  // namespace

}  // namespace engine
