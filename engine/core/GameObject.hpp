#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/FastCast.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

class Scene;
class GameObject;
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent);

// A named node of a scene: a layer (0..31), a tag, an active flag, a Transform and components.
// Created with GameObject::Create (in the active scene) and owned by its scene or parent.
class GameObject : public Object {
public:
    std::string tag = "Untagged";

    // A new object in the active scene (or under `parent`). TTransform lets UI objects carry a
    // RectTransform in place of the plain Transform.
    template <class TTransform = Transform>
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr) {
        auto* go = new GameObject(std::move(name));
        go->Init(new TTransform(), parent, [](const Component& c) -> Component* {
            return new TTransform(static_cast<const TTransform&>(c));
        });
        return go;
    }
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    template <class T = Transform>
    T* transformAs() const {
        return static_cast<T*>(transform_);
    }
    Scene* scene() const;
    int layer() const { return layer_; }
    void set_layer(int layer);
    bool CompareTag(const std::string& t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        T* c = new T(std::forward<A>(args)...);
        Component* (*cloner)(const Component&) = nullptr;
        if constexpr (std::is_copy_constructible_v<T>)
            cloner = [](const Component& src) -> Component* { return new T(static_cast<const T&>(src)); };
        Attach(c, cloner);
        return c;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = FastCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = FastCast<T>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Visit(includeInactive, [&](const GameObject* g) {
            found = g->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Visit(includeInactive, [&](const GameObject* g) {
            g->GetComponents(out);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // A new value whenever a component is added or removed, for caches of what the components are.
    uint64_t componentsStamp() const { return componentsStamp_; }

    // Depth-first over this object and its descendants, in child order; `fn` returns false to stop.
    // Inactive subtrees are skipped unless includeInactive.
    bool Visit(bool includeInactive, const std::function<bool(const GameObject*)>& fn) const;

    // Finds an active object by name, or by "a/b" path from a root, in the loaded scenes.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(const std::string& tag);

protected:
    void DestroyNow() override;

private:
    friend class Component;
    friend class Behaviour;
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class FrameRunner;
    friend GameObject* InstantiateImpl(const GameObject*, Transform*, bool);
    friend GameObject* Instantiate(const GameObject*, Vector3, Quaternion, Transform*);
    static GameObject* InstantiateCore(const GameObject*, Transform*, bool, const Vector3*,
                                       const Quaternion*);
    static GameObject* CloneShell(const GameObject*, std::unordered_map<const Object*, Object*>&);

    explicit GameObject(std::string name);
    void Init(Transform* t, Transform* parent, Component* (*cloner)(const Component&));
    void Attach(Component* c, Component* (*cloner)(const Component&));
    void DetachAndDelete(Component* c);
    void ComponentsChanged();
    // Recomputes activeInHierarchy below here and sends Awake/OnEnable/OnDisable as it changes.
    void UpdateActiveInHierarchy(bool parentActive);
    void NotifyActivated(Component* c);
    void NotifyDeactivated(Component* c);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t componentsStamp_ = 0;
    Scene* scene_ = nullptr;  // only meaningful on roots; children ask their root
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
};

// A deep copy of `original` and its children. References between objects of the copied tree point at
// the copies; references to objects outside it are kept. Awake/OnEnable of the copies run on return.
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* InstantiateImpl(const GameObject* original, Transform* parent, bool worldPositionStays);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent);

template <class T>
T* Instantiate(const T* original, Transform* parent, bool worldPositionStays) {
    if (!original) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return InstantiateImpl(original, parent, worldPositionStays);
    } else {
        // A component: copy its whole object and return the matching component of the copy.
        const GameObject* go = original->gameObject();
        GameObject* copy = InstantiateImpl(go, parent, worldPositionStays);
        if (!copy) return nullptr;
        const auto& src = go->components();
        for (size_t i = 0; i < src.size(); ++i)
            if (src[i].get() == original) return dynamic_cast<T*>(copy->components()[i].get());
        return copy->GetComponent<T>();
    }
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
void Component::GetComponents(std::vector<T*>& out) const {
    if (gameObject_) gameObject_->GetComponents(out);
}
template <class T>
T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(inc) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_ ? gameObject_->GetComponentsInChildren<T>(inc) : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent(bool inc) const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>(inc) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInParent(bool inc) const {
    return gameObject_ ? gameObject_->GetComponentsInParent<T>(inc) : std::vector<T*>{};
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (Transform* t = transform_; t; t = t->parent()) {
        GameObject* g = t->gameObject();
        if (!includeInactive && !g->activeInHierarchy()) continue;
        if (T* c = g->GetComponent<T>()) return c;
    }
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (Transform* t = transform_; t; t = t->parent()) {
        GameObject* g = t->gameObject();
        if (!includeInactive && !g->activeInHierarchy()) continue;
        g->GetComponents(out);
    }
    return out;
}

// Objects of a type in the loaded scenes, in hierarchy order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Scene* s : SceneManager::LoadedScenes())
        for (GameObject* root : s->GetRootGameObjects())
            root->Visit(includeInactive, [&](const GameObject* g) {
                g->GetComponents(out);
                return true;
            });
    return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    for (Scene* s : SceneManager::LoadedScenes())
        for (GameObject* root : s->GetRootGameObjects()) {
            root->Visit(includeInactive, [&](const GameObject* g) {
                found = g->GetComponent<T>();
                return found == nullptr;
            });
            if (found) return found;
        }
    return nullptr;
}

}  // namespace engine
