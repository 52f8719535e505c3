#pragma once
// Internal to engine/core: how Instantiate finds the Refs that the copying of components makes, to point
// them at the copies. Included only by the folder's own .cpp files.
#include <vector>

#include "engine/core/Object.hpp"

namespace engine::detail {

struct CopiedRef {
    void* ref;
    void (*retarget)(void*, Object*);
    Object* (*target)(void*);
};

// Between the two calls (on the main thread), every Ref copied reports itself into `into`.
void BeginRefCollection(std::vector<CopiedRef>& into);
void EndRefCollection();

}  // namespace engine::detail
