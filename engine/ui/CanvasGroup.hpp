#pragma once
// Alpha, interactivity and touch blocking for a whole subtree. Nested groups multiply their alpha and
// AND their flags, up to and including the first group that ignores its parents.
#include "engine/core/Behaviour.hpp"

namespace engine {
class GameObject;
}

namespace engine::ui {

class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    // False: Selectables below do not react (they still block touches).
    bool interactable = true;
    // False: nothing below is hit by the pointer; touches pass to what lies behind.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// The combined effect of every enabled group on `go` and its ancestors.
struct CanvasGroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    static CanvasGroupState For(const GameObject* go);
};

}  // namespace engine::ui
