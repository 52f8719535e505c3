/*
 * Keeps a sorted list of started behaviours and calls their frame hooks from it. A behaviour
 * enters through Register and sits in the pending list until RunStarts finds it active and
 * enabled, moves it to the active list and calls Start; the fixed, normal and late update passes
 * then walk that list. Unregister blanks an entry instead of erasing it, so a pass that is under
 * way keeps valid indexes. ProcessDestroys frees queued objects and squeezes out the blanks, so it
 * has to run between passes, not inside one.
 */
#include "engine/core/FrameRunner.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"

namespace engine {
namespace {
// The execution order is read once at registration, so a later change in what ExecutionOrder
// returns does not move the entry. A blanked entry keeps its order and seq, which leaves the list
// sorted for the binary search in RunStarts.
struct Entry {
    Behaviour* b;
    int order;
    uint64_t seq;
};
bool Before(const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
}

// Holds the handle, not the object, so an object that dies before its due time is noticed and
// skipped.
struct Queued {
    std::shared_ptr<ObjectHandle> handle;
    double due;
};

struct RunnerState {
    std::vector<Entry> active;    // started, sorted by (execution order, creation)
    std::vector<Entry> pending;   // waiting for their Start
    std::vector<Entry> starting;  // the batch whose Start is running now
    std::vector<Entry> waiting;   // disabled or inactive ones met during this pass
    std::vector<Queued> destroys;
    uint64_t seq = 0;
    bool hasHoles = false;
};
RunnerState& R() {
    static RunnerState r;
    return r;
}

void Null(std::vector<Entry>& list, Behaviour* b) {
    for (auto& e : list)
        if (e.b == b) {
            e.b = nullptr;
            R().hasHoles = true;
            return;
        }
}
}  // namespace

void FrameRunner::Register(Behaviour* b) {
    if (b->registered_) return;
    b->registered_ = true;
    R().pending.push_back({b, b->ExecutionOrder(), R().seq++});
}

// A started behaviour can be in the active list alone; one not yet started may be in any of the
// other three, depending on how far RunStarts has got.
void FrameRunner::Unregister(Behaviour* b) {
    if (!b->registered_) return;
    b->registered_ = false;
    if (b->started_) {
        Null(R().active, b);
    } else {
        Null(R().pending, b);
        Null(R().starting, b);
        Null(R().waiting, b);
    }
}

void FrameRunner::RunStarts() {
    auto& r = R();
    // Starts may create more behaviours; those start in this same pass.
    while (!r.pending.empty()) {
        // `starting` stays visible to Unregister, so a Start that destroys a later one is safe.
        r.starting.swap(r.pending);
        r.pending.clear();
        // With orders 0, -10, 0 and seq 4, 5, 6, the batch starts as 5, 4, 6.
        std::stable_sort(r.starting.begin(), r.starting.end(), Before);
        for (size_t i = 0; i < r.starting.size(); ++i) {
            Entry e = r.starting[i];
            if (!e.b) continue;
            if (!e.b->isActiveAndEnabled()) {
                // Set aside rather than put back in pending, which would keep the outer loop
                // running forever.
                r.waiting.push_back(e);
                continue;
            }
            // Marked started and placed in the active list before Start runs, so a Start that
            // destroys its own behaviour makes Unregister look in the right list.
            e.b->started_ = true;
            r.starting[i].b = nullptr;
            r.active.insert(std::upper_bound(r.active.begin(), r.active.end(), e, Before), e);
            e.b->Start();
        }
        r.starting.clear();
    }
    // Pending is empty here, so the swap hands the skipped entries to the next call.
    r.pending.swap(r.waiting);
    r.waiting.clear();
}

void FrameRunner::RunFixedUpdate() {
    auto& list = R().active;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = list[i].b; b && b->isActiveAndEnabled()) b->FixedUpdate();
}

void FrameRunner::RunUpdate() {
    auto& list = R().active;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = list[i].b; b && b->isActiveAndEnabled()) b->Update();
}

void FrameRunner::RunLateUpdate() {
    auto& list = R().active;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = list[i].b; b && b->isActiveAndEnabled()) b->LateUpdate();
}

// Pending behaviours are told too, even though their Start has not run. The size is read again at
// each step, so entries added by a handler are reached as well.
void FrameRunner::BroadcastApplicationPause(bool paused) {
    for (auto* list : {&R().active, &R().pending})
        for (size_t i = 0; i < list->size(); ++i)
            if (Behaviour* b = (*list)[i].b; b && b->isActiveAndEnabled()) b->OnApplicationPause(paused);
}

void FrameRunner::BroadcastApplicationQuit() {
    for (auto* list : {&R().active, &R().pending})
        for (size_t i = 0; i < list->size(); ++i)
            if (Behaviour* b = (*list)[i].b; b && b->isActiveAndEnabled()) b->OnApplicationQuit();
}

void FrameRunner::QueueDestroy(Object* obj, float delay) {
    // A negative delay counts as zero. With a positive one the object is not marked and goes on
    // running until it is due.
    R().destroys.push_back({obj->handle(), Time::timeAsDouble() + std::max(0.0f, delay)});
    if (delay > 0.0f) return;
    // The whole tree stops receiving calls now; it goes at the end of the frame.
    obj->destroyPending_ = true;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        go->Visit(true, [](const GameObject* g) {
            auto* m = const_cast<GameObject*>(g);
            m->destroyPending_ = true;
            for (auto& c : m->components_)
                c->destroyPending_ = true;
            return true;
        });
    }
}

void FrameRunner::ProcessDestroys() {
    auto& r = R();
    // The time is read once, so a zero-delay destroy queued by a callback is due at exactly this
    // value and the <= below picks it up.
    const double now = Time::timeAsDouble();
    // OnDestroy may queue more destroys; they are handled in the same pass.
    for (int guard = 0; guard < 16; ++guard) {
        // Due entries are moved out first, because destroying an object can append to the queue.
        // After 16 rounds the rest stays queued for the next call.
        std::vector<Queued> due;
        for (size_t i = 0; i < r.destroys.size();) {
            if (r.destroys[i].due <= now) {
                due.push_back(std::move(r.destroys[i]));
                r.destroys.erase(r.destroys.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        if (due.empty()) break;
        for (auto& q : due)
            if (Object* o = q.handle->ptr) Object::DestroyImmediate(o);
    }
    if (r.hasHoles) {
        std::erase_if(r.active, [](const Entry& e) { return e.b == nullptr; });
        std::erase_if(r.pending, [](const Entry& e) { return e.b == nullptr; });
        r.hasHoles = false;
    }
}

int FrameRunner::behaviourCount() {
    int n = 0;
    for (auto& e : R().active)
        n += e.b ? 1 : 0;
    return n;
}

int FrameRunner::pendingStartCount() {
    int n = 0;
    for (auto& e : R().pending)
        n += e.b ? 1 : 0;
    return n;
}

// Clears the registered flag so that a surviving behaviour can register again. The sequence
// counter carries on.
void FrameRunner::Reset() {
    auto& r = R();
    for (auto* list : {&r.active, &r.pending})
        for (auto& e : *list)
            if (e.b) e.b->registered_ = false;
    r.active.clear();
    r.pending.clear();
    r.starting.clear();
    r.waiting.clear();
    r.destroys.clear();
    r.hasHoles = false;
}

namespace {
[[maybe_unused]] const bool registered =
    Statics::Add("FrameRunner", Statics::Order::Engine, [] { FrameRunner::Reset(); });
}  // namespace

}  // namespace engine
