#pragma once
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {

class GameObject;
class Transform;
class Behaviour;

// Something attached to a game object. Creation and activation hooks run for every component;
// per-frame hooks are on Behaviour.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o) {}

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // Once, when the object is first active (at creation, or at its first activation).
    virtual void Awake() {}
    // At every activation (object active in the hierarchy and, for a Behaviour, enabled).
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Once, when the component or its object is destroyed (also at a scene unload).
    virtual void OnDestroy() {}

    // Lower runs first in every phase; 0 for most types.
    virtual int ExecutionOrder() const { return 0; }

protected:
    void DestroyNow() override;

private:
    friend class GameObject;
    friend class FrameRunner;
    GameObject* gameObject_ = nullptr;
    Component* (*cloner_)(const Component&) = nullptr;
    bool awoken_ = false;
    bool enabledNotified_ = false;  // OnEnable sent without a matching OnDisable
};

}  // namespace engine
