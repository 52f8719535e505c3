#pragma once
// Base of everything that lives in a scene. Objects are owned by the engine (scenes own their
// game objects, game objects own their components); game code holds Ref<T> handles to keep a reference
// across frames and raw pointers only for the length of a call.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

// The shared slot a Ref points through; cleared when its object is destroyed.
struct ObjectHandle {
    Object* ptr = nullptr;
};

class Object {
public:
    std::string name;

    virtual ~Object();
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return id_; }
    const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }
    // True from the moment Destroy was called, even before the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

    // Takes effect at the end of the frame, or after `delay` seconds on the game clock.
    static void Destroy(Object* obj, float delay = 0.0f);
    // At once: the object's OnDisable and OnDestroy run before this returns.
    static void DestroyImmediate(Object* obj);

protected:
    Object();
    // Runs the destruction of this kind of object (a game object tree, or one component).
    virtual void DestroyNow() = 0;
    void ClearHandle() { handle_->ptr = nullptr; }
    bool destroyPending_ = false;

private:
    friend class FrameRunner;
    friend class GameObject;
    int id_;
    std::shared_ptr<ObjectHandle> handle_;
};

// A weak handle: reads as null once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj);
    Ref(const Ref& o);
    Ref(Ref&& o) noexcept = default;
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}
    Ref& operator=(const Ref& o) = default;
    Ref& operator=(Ref&& o) noexcept = default;
    Ref& operator=(T* obj) { return *this = Ref(obj); }

    T* get() const { return handle_ && handle_->ptr ? static_cast<T*>(handle_->ptr) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // Used by Instantiate to point copied references at the copies.
    void RetargetRaw(Object* obj);
    Object* GetObject() const { return handle_ ? handle_->ptr : nullptr; }

private:
    std::shared_ptr<ObjectHandle> handle_;
};

namespace detail {
// While Instantiate copies components, every copied Ref reports itself so it can be remapped.
void RegisterCopiedRef(void* ref, void (*retarget)(void*, Object*), Object* (*target)(void*));
bool CloneInProgress();
}  // namespace detail

template <class T>
Ref<T>::Ref(T* obj) {
    if (obj) handle_ = static_cast<const Object*>(obj)->handle();
}

template <class T>
Ref<T>::Ref(const Ref& o) : handle_(o.handle_) {
    if (detail::CloneInProgress() && handle_ && handle_->ptr) {
        detail::RegisterCopiedRef(
            this, [](void* r, Object* obj) { static_cast<Ref*>(r)->RetargetRaw(obj); },
            [](void* r) { return static_cast<Ref*>(r)->GetObject(); });
    }
}

template <class T>
void Ref<T>::RetargetRaw(Object* obj) {
    handle_ = obj ? obj->handle() : nullptr;
}

}  // namespace engine
