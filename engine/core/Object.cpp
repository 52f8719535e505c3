#include "engine/core/Object.hpp"

#include <vector>

#include "engine/core/FrameRunner.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/detail/CopiedRefs.hpp"

namespace engine {

namespace {
int g_nextId = 1;
// Objects alive: ids start again at 1 only when none is left to share one with a new object.
int g_alive = 0;
// Non-null while Instantiate copies components (the main thread only).
std::vector<detail::CopiedRef>* g_cloneRefs = nullptr;
}  // namespace

namespace detail {
void RegisterCopiedRef(void* ref, void (*retarget)(void*, Object*), Object* (*target)(void*)) {
    if (g_cloneRefs) g_cloneRefs->push_back({ref, retarget, target});
}
bool CloneInProgress() {
    return g_cloneRefs != nullptr;
}

void BeginRefCollection(std::vector<CopiedRef>& into) {
    g_cloneRefs = &into;
}
void EndRefCollection() {
    g_cloneRefs = nullptr;
}
}  // namespace detail

Object::Object() : id_(g_nextId++), handle_(std::make_shared<ObjectHandle>()) {
    handle_->ptr = this;
    ++g_alive;
}

Object::Object(const Object& other)
    : name(other.name), id_(g_nextId++), handle_(std::make_shared<ObjectHandle>()) {
    handle_->ptr = this;
    ++g_alive;
}

Object::~Object() {
    handle_->ptr = nullptr;
    --g_alive;
}

void Object::Destroy(Object* obj, float delay) {
    if (!obj || obj->destroyPending_) return;
    FrameRunner::QueueDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj) return;
    obj->DestroyNow();
}

namespace {
// Ids as a fresh process hands them out (debris scatter and contact order read them), once the scenes
// are gone; the copy collection never outlives an Instantiate.
[[maybe_unused]] const bool registered = Statics::Add("Object ids", Statics::Order::Engine, [] {
    if (g_alive == 0) g_nextId = 1;
    g_cloneRefs = nullptr;
});
}  // namespace

}  // namespace engine
