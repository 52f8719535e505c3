/*
 * Walks from an object to its root, folding the enabled groups it meets into one state; a null
 * object yields the defaults.
 */
#include "engine/ui/CanvasGroup.hpp"

#include <vector>

#include "engine/core/GameObject.hpp"

namespace engine::ui {

CanvasGroupState CanvasGroupState::For(const GameObject* go) {
    CanvasGroupState s;
    std::vector<CanvasGroup*> groups;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        groups.clear();
        t->gameObject()->GetComponents(groups);
        bool stop = false;
        for (CanvasGroup* g : groups) {
            if (!g->enabled()) continue;
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            stop = stop || g->ignoreParentGroups;
        }
        // Tested after the inner loop, so the other groups on the same object still count.
        if (stop) break;
    }
    return s;
}

}  // namespace engine::ui
