/*
 * Builds, switches on and off, searches, copies and frees trees of game objects. A tree hangs
 * together through the transforms: each object owns its components, its transform among them, and
 * its destructor deletes the objects of the child transforms. Activation flows down from
 * SetActive, Attach or a finished copy to NotifyActivated, which sends Awake and OnEnable and
 * hands behaviours to FrameRunner. Callbacks may change the tree while it is being walked, so
 * state flags are set before a hook is called and loops go by index.
 */
#include "engine/core/GameObject.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/core/FrameRunner.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/detail/CopiedRefs.hpp"

namespace engine {

GameObject::GameObject(std::string n) {
    name = std::move(n);
}

GameObject::~GameObject() {
    // Children first: they are owned through our transform.
    if (transform_) {
        // The child list is emptied before the deletes, so it does not hold pointers to freed
        // children while the rest are going.
        std::vector<Transform*> kids = transform_->children_;
        transform_->children_.clear();
        for (Transform* t : kids)
            delete t->gameObject();
    }
    // This frees the transform as well, so it has to come after the children have been reached
    // through it.
    components_.clear();
}

void GameObject::Init(Transform* t, Transform* parent, Component* (*cloner)(const Component&)) {
    transform_ = t;
    t->gameObject_ = this;
    t->cloner_ = cloner;
    components_.emplace_back(t);
    ComponentsChanged();
    // Marked as already notified, so a new object's transform gets no Awake or OnEnable here. The
    // active flag can be set directly below because no other component exists yet.
    t->awoken_ = true;
    t->enabledNotified_ = true;
    if (parent) {
        t->parent_ = parent;
        parent->children_.push_back(t);
        parent->MarkDirty();
        t->MarkDirty();
        activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    } else {
        scene_ = SceneManager::GetActiveScene();
        scene_->AddRoot(this);
        activeInHierarchy_ = true;
    }
}

// A child's own scene_ is not kept up to date, so the answer comes from the root of its tree.
Scene* GameObject::scene() const {
    Transform* r = transform_->root();
    return r->gameObject()->scene_;
}

void GameObject::set_layer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("GameObject '", name, "': layer ", layer, " is outside 0..31, keeping ", layer_);
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    ++Transform::sceneChanges_;
}

void GameObject::ComponentsChanged() {
    // One counter for every object: a stamp is never seen twice, so a cache copied along with a
    // component cannot mistake the copy's components for its original's.
    static uint64_t lastStamp = 0;
    componentsStamp_ = ++lastStamp;
}

// Takes ownership of the component. On an active object Awake and OnEnable run before this
// returns; on an inactive one they wait for its activation.
void GameObject::Attach(Component* c, Component* (*cloner)(const Component&)) {
    c->gameObject_ = this;
    c->cloner_ = cloner;
    components_.emplace_back(c);
    ComponentsChanged();
    if (activeInHierarchy_ && !destroyPending_) NotifyActivated(c);
}

void GameObject::NotifyActivated(Component* c) {
    if (!c->awoken_) {
        // Set before the call, so an Awake that toggles the object does not run a second time.
        c->awoken_ = true;
        c->Awake();
        // Awake may have destroyed the component or switched the object off; OnEnable must not
        // follow then.
        if (c->destroyPending_ || !activeInHierarchy_) return;
    }
    if (c->enabledNotified_) return;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        // A disabled behaviour has had its Awake by now, but gets no OnEnable and is not
        // registered for frame calls.
        if (!b->enabled_) return;
        FrameRunner::Register(b);
    }
    c->enabledNotified_ = true;
    c->OnEnable();
}

// Routines stop even when OnEnable was never sent. The behaviour stays registered, since the frame
// passes skip inactive ones, and so its Start does not run again at the next activation.
void GameObject::NotifyDeactivated(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) Routines::StopAll(b);
    if (!c->enabledNotified_) return;
    c->enabledNotified_ = false;
    c->OnDisable();
}

// Under an inactive parent this records the flag and sends no callbacks, as the object's state in
// the hierarchy stays false.
void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    Transform* p = transform_->parent();
    UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Descendants depend on this object through this one value, so when it is unchanged the whole
    // subtree can be left alone.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Index loops: a callback may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyPending_) continue;
        if (now)
            NotifyActivated(c);
        else
            NotifyDeactivated(c);
        if (activeInHierarchy_ != now) return;  // a callback flipped us back; that call did the rest
    }
    for (size_t i = 0; i < transform_->children_.size(); ++i)
        transform_->children_[i]->gameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
}

bool GameObject::Visit(bool includeInactive, const std::function<bool(const GameObject*)>& fn) const {
    // A skipped subtree returns true, so the walk goes on with the next sibling; false means that
    // fn asked to stop everything.
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!fn(this)) return false;
    for (size_t i = 0; i < transform_->children_.size(); ++i)
        if (!transform_->children_[i]->gameObject()->Visit(includeInactive, fn)) return false;
    return true;
}

void GameObject::DestroyNow() {
    // A callback below may ask to destroy this object or one of its descendants again; the flag
    // turns that into a no-op.
    if (destroying_) return;
    // Everything below is going: mark it first so no callback reaches a half-destroyed tree.
    std::vector<GameObject*> tree;
    Visit(true, [&](const GameObject* g) {
        tree.push_back(const_cast<GameObject*>(g));
        return true;
    });
    for (GameObject* g : tree) {
        g->destroying_ = true;
        g->destroyPending_ = true;
    }
    // OnDisable goes to the whole tree before the first OnDestroy, so an OnDestroy finds the other
    // components disabled but still allocated.
    for (GameObject* g : tree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (auto* b = dynamic_cast<Behaviour*>(c)) Routines::StopAll(b);
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->OnDisable();
            }
        }
    }
    for (GameObject* g : tree)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->destroyPending_ = true;
            // A component that was never active had no Awake and so gets no OnDestroy. Unregister
            // still has to follow for a registered behaviour, or FrameRunner would keep a pointer
            // to freed memory.
            if (c->awoken_) c->OnDestroy();
            if (auto* b = dynamic_cast<Behaviour*>(c); b && b->registered_) FrameRunner::Unregister(b);
        }
    // Handles are cleared while the objects still exist, so a queued destroy that holds one finds
    // nothing left to do.
    for (GameObject* g : tree)
        g->ClearHandle();
    // Unlink from the parent or the scene, then free the whole tree.
    if (Transform* p = transform_->parent_) {
        p->RemoveChild(transform_);
        transform_->parent_ = nullptr;
    } else if (scene_) {
        scene_->RemoveRoot(this);
    }
    // Deletes the top object alone; its destructor takes the descendants with it. No member may be
    // touched after this.
    delete this;
}

// Removes one component from a living object, with the same order of steps as DestroyNow:
// routines, OnDisable, OnDestroy, Unregister, then the memory.
void GameObject::DetachAndDelete(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) Routines::StopAll(b);
    c->destroyPending_ = true;
    if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->registered_) FrameRunner::Unregister(b);
    // Looked up after the callbacks, since they may have added or removed components and shifted
    // its place.
    auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    if (it != components_.end()) components_.erase(it);
    ComponentsChanged();
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.find('/') != std::string_view::npos) {
        // The path is split at the first slash: "UI/Menu/Play" looks for a root named "UI" and
        // passes "Menu/Play" to its transform. If that fails, the search goes on with further
        // roots of the same name.
        auto slash = nameOrPath.find('/');
        std::string_view rootName = nameOrPath.substr(0, slash);
        for (Scene* s : SceneManager::LoadedScenes())
            for (GameObject* r : s->GetRootGameObjects())
                if (r->activeInHierarchy() && r->name == rootName)
                    if (Transform* t = r->transform()->Find(nameOrPath.substr(slash + 1));
                        t && t->gameObject()->activeInHierarchy())
                        return t->gameObject();
        return nullptr;
    }
    GameObject* found = nullptr;
    for (Scene* s : SceneManager::LoadedScenes())
        for (GameObject* r : s->GetRootGameObjects()) {
            r->Visit(false, [&](const GameObject* g) {
                if (g->name == nameOrPath) found = const_cast<GameObject*>(g);
                // Returning false at the first match ends the walk, so the earliest object in
                // depth-first order wins.
                return found == nullptr;
            });
            if (found) return found;
        }
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    GameObject* found = nullptr;
    for (Scene* s : SceneManager::LoadedScenes())
        for (GameObject* r : s->GetRootGameObjects()) {
            r->Visit(false, [&](const GameObject* g) {
                if (g->tag == tag) found = const_cast<GameObject*>(g);
                return found == nullptr;
            });
            if (found) return found;
        }
    return nullptr;
}

// ---- Instantiate ----

GameObject* GameObject::CloneShell(const GameObject* src, std::unordered_map<const Object*, Object*>& map) {
    auto* copy = new GameObject(src->name);
    copy->tag = src->tag;
    copy->layer_ = src->layer_;
    copy->activeSelf_ = src->activeSelf_;
    copy->activeInHierarchy_ = false;  // switched on, with Awake/OnEnable, once the whole tree exists
    map[src] = copy;
    for (const auto& up : src->components_) {
        const Component* c = up.get();
        if (c->destroyPending_) continue;
        if (!c->cloner_) {
            Log::Warning("Instantiate '", src->name, "': a component that cannot be copied was left out");
            continue;
        }
        Component* nc = c->cloner_(*c);
        nc->gameObject_ = copy;
        nc->cloner_ = c->cloner_;
        copy->components_.emplace_back(nc);
        copy->ComponentsChanged();
        map[c] = nc;
        // The cloned transform is an ordinary entry of the component list; this is where the copy
        // learns which one it is. The child loop below relies on it.
        if (c == src->transform_) copy->transform_ = static_cast<Transform*>(nc);
    }
    for (Transform* child : src->transform_->children_) {
        if (child->gameObject()->destroyPending_) continue;
        GameObject* cc = CloneShell(child->gameObject(), map);
        cc->transform_->parent_ = copy->transform_;
        copy->transform_->children_.push_back(cc->transform_);
    }
    return copy;
}

GameObject* GameObject::InstantiateCore(const GameObject* original, Transform* parent,
                                        bool worldPositionStays, const Vector3* position,
                                        const Quaternion* rotation) {
    if (!original || original->destroyPending_) return nullptr;
    std::unordered_map<const Object*, Object*> map;
    std::vector<detail::CopiedRef> refs;
    // The list is filled while the clones are made, so the collection must be open around
    // CloneShell and closed before the list is used.
    detail::BeginRefCollection(refs);
    GameObject* copy = CloneShell(original, map);
    detail::EndRefCollection();
    // References into the copied tree now point at the copies.
    for (auto& r : refs)
        if (auto it = map.find(r.target(r.ref)); it != map.end()) r.retarget(r.ref, it->second);

    Transform* t = copy->transform_;
    const Transform* ot = original->transform_;
    if (parent) {
        t->parent_ = parent;
        parent->children_.push_back(t);
        if (worldPositionStays) {
            t->set_position(ot->position());
            t->set_rotation(ot->rotation());
        }
    } else {
        copy->scene_ = SceneManager::GetActiveScene();
        copy->scene_->AddRoot(copy);
        // A root has no parent to be relative to, so the original's world pose becomes the copy's
        // local one, whatever worldPositionStays says.
        t->localPosition_ = ot->position();
        t->localRotation_ = ot->rotation();
    }
    // Position and rotation come as a pair: rotation is read without a check of its own.
    if (position) t->SetPositionAndRotation(*position, *rotation);
    t->MarkDirty();
    // Runs last, with links, references and pose in place, because this call sends Awake and
    // OnEnable. A copy whose own active flag is off stays silent.
    copy->UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy_ : true);
    return copy;
}

GameObject* InstantiateImpl(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return GameObject::InstantiateCore(original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return GameObject::InstantiateCore(original, parent, false, &position, &rotation);
}

}  // namespace engine
