/*
 * Keeps a process-wide list of named reset functions, which owners fill through Add. ResetAll and
 * Names walk the same sorted view, so the names come out in the order the resets run.
 */
#include "engine/core/Statics.hpp"

#include <algorithm>

namespace engine {
namespace {

struct Entry {
    std::string name;
    Statics::Order order;
    std::function<void()> reset;
};

// Built on first use: owners register from static initialisers in any order of translation units.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

// Sorts pointers and leaves the entries in registration order. Growing the vector would invalidate
// them, so a reset must not call Add.
std::vector<const Entry*> InOrder() {
    std::vector<const Entry*> list;
    for (const Entry& e : Entries())
        list.push_back(&e);
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry* a, const Entry* b) { return a->order < b->order; });
    return list;
}

}  // namespace

bool Statics::Add(std::string name, Order order, std::function<void()> reset) {
    Entries().push_back({std::move(name), order, std::move(reset)});
    return true;
}

void Statics::ResetAll() {
    for (const Entry* e : InOrder())
        e->reset();
}

std::vector<std::string> Statics::Names() {
    std::vector<std::string> names;
    for (const Entry* e : InOrder())
        names.push_back(e->name);
    return names;
}

}  // namespace engine
