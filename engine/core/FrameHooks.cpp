/*
 * Keeps one list of hooks per phase, sorted on insertion, so running a phase is a walk from front
 * to back. Ids come from one counter shared by the phases, so Remove needs no phase.
 */
#include "engine/core/FrameHooks.hpp"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
struct Entry {
    int id;
    int priority;
    FrameHooks::Hook hook;
    bool removed = false;
};
struct HookState {
    std::vector<Entry> phases[static_cast<int>(FrameHooks::Phase::Count)];
    int nextId = 1;
};
HookState& H() {
    static HookState h;
    return h;
}
}  // namespace

int FrameHooks::Add(Phase phase, Hook hook, int priority) {
    auto& list = H().phases[static_cast<int>(phase)];
    int id = H().nextId++;
    // Finds the place after equal priorities, so ties keep their order of adding: with 0, 0, 5
    // listed, a new 0 goes in at index 2.
    auto at = std::upper_bound(list.begin(), list.end(), priority,
                               [](int p, const Entry& e) { return p < e.priority; });
    list.insert(at, Entry{id, priority, std::move(hook)});
    return id;
}

void FrameHooks::Remove(int id) {
    for (auto& list : H().phases)
        std::erase_if(list, [id](const Entry& e) { return e.id == id; });
}

void FrameHooks::Run(Phase phase) {
    auto& list = H().phases[static_cast<int>(phase)];
    // The size is read again on each pass, so a hook added further down the list during the run is
    // still reached.
    for (size_t i = 0; i < list.size(); ++i) {
        // A hook may add or remove hooks: copy the callable before calling it.
        Hook h = list[i].hook;
        h();
    }
}

bool FrameHooks::Has(Phase phase) {
    return !H().phases[static_cast<int>(phase)].empty();
}

}  // namespace engine
