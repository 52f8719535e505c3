/*
 * Keeps the listeners in one list, under ids counted up from 1, and passes each dispatched event
 * to them in the order they were added.
 */
#include "engine/platform/WindowEvents.hpp"

#include <vector>

namespace engine {
namespace {
struct Entry {
    int id;
    WindowEvents::Listener fn;
};
std::vector<Entry>& Listeners() {
    static std::vector<Entry> l;
    return l;
}
int g_next = 1;
}  // namespace

int WindowEvents::AddListener(Listener listener) {
    Listeners().push_back({g_next, std::move(listener)});
    return g_next++;
}

void WindowEvents::RemoveListener(int id) {
    // An unknown id removes nothing.
    std::erase_if(Listeners(), [id](const Entry& e) { return e.id == id; });
}

void WindowEvents::Dispatch(const SDL_Event& e) {
    auto& l = Listeners();
    for (size_t i = 0; i < l.size(); ++i)
        l[i].fn(e);
}

}  // namespace engine
