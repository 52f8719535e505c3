#pragma once
// Pointer events and the interfaces a component implements to receive them. The event system calls
// every enabled component on the target object that implements the interface.
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class Camera;
}

namespace engine::ui {

class Graphic;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Graphic* graphic = nullptr;  // valid during the call that produced it
    float distance = 0;
    int depth = 0;
    int sortingOrder = 0;
    Vector2 screenPosition;
    Vector3 worldPosition;
    bool isValid() const { return gameObject.get() != nullptr; }
};

class PointerEventData {
public:
    enum class InputButton { Left, Right, Middle };
    // -1 for the mouse, the finger id for a touch.
    int pointerId = -1;
    InputButton button = InputButton::Left;
    // Screen pixels, (0, 0) bottom-left.
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    float clickTime = 0;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    // False skips the drag threshold for this press (sliders set it when a drag may start).
    bool useDragThreshold = true;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;
    // The camera of the canvas hit at the press and at the current position (nullptr for overlay).
    Camera* pressEventCamera = nullptr;
    Camera* enterEventCamera = nullptr;

    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }

private:
    bool used_ = false;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// A press and release on the same element, without a drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// At the press, on the element that would receive a drag.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
// Once the pointer moved past the drag threshold while pressed.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
// Every frame the pointer moves while dragging.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// On the element under the pointer when a drag ends.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};

// Sends an event to the components of an object (or of the first object up the hierarchy that has a
// handler). Only enabled behaviours on active objects receive events.
struct ExecuteEvents {
    template <class H>
    static void GetHandlers(GameObject* go, std::vector<Ref<Component>>& out) {
        out.clear();
        if (!go || !go->activeInHierarchy()) return;
        for (const auto& c : go->components()) {
            if (!dynamic_cast<H*>(c.get())) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
            out.emplace_back(c.get());
        }
    }
    template <class H>
    static bool CanHandle(GameObject* go) {
        std::vector<Ref<Component>> hs;
        GetHandlers<H>(go, hs);
        return !hs.empty();
    }
    // True when at least one handler ran.
    template <class H>
    static bool Execute(GameObject* go, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
        std::vector<Ref<Component>> hs;
        GetHandlers<H>(go, hs);
        for (auto& r : hs)
            if (Component* c = r.get()) (dynamic_cast<H*>(c)->*fn)(e);
        return !hs.empty();
    }
    // The first object from `go` upwards with a handler, or nullptr.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            if (CanHandle<H>(t->gameObject())) return t->gameObject();
        return nullptr;
    }
    // Executes on the first object from `go` upwards with a handler; returns it, or nullptr.
    template <class H>
    static GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& e,
                                        void (H::*fn)(PointerEventData&)) {
        GameObject* target = GetEventHandler<H>(go);
        if (target) Execute<H>(target, e, fn);
        return target;
    }
};

}  // namespace engine::ui
