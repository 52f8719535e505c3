#include "engine/core/Object.hpp"

#include <vector>

#include "engine/core/FrameRunner.hpp"

namespace engine {
namespace detail {
struct CopiedRef {
    void* ref;
    void (*retarget)(void*, Object*);
    Object* (*target)(void*);
};
}  // namespace detail

namespace {
int g_nextId = 1;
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

// Used by Instantiate: collect the Refs copied while `fn` runs, then remap them.
void BeginRefCollection(std::vector<CopiedRef>& into) {
    g_cloneRefs = &into;
}
void EndRefCollection() {
    g_cloneRefs = nullptr;
}
}  // namespace detail

Object::Object() : id_(g_nextId++), handle_(std::make_shared<ObjectHandle>()) {
    handle_->ptr = this;
}

Object::Object(const Object& other)
    : name(other.name), id_(g_nextId++), handle_(std::make_shared<ObjectHandle>()) {
    handle_->ptr = this;
}

Object::~Object() {
    handle_->ptr = nullptr;
}

void Object::Destroy(Object* obj, float delay) {
    if (!obj || obj->destroyPending_) return;
    FrameRunner::QueueDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj) return;
    obj->DestroyNow();
}

}  // namespace engine
