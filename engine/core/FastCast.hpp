#pragma once
// dynamic_cast for the engine's hot loops (components found on every object, every frame): the answer is
// remembered per concrete type, since the runtime's own cast compares type names as strings on every
// call. Same results as dynamic_cast<T*>(p), null for null. Main thread only, like the objects it casts.
#include <cstddef>
#include <typeinfo>
#include <vector>

namespace engine {

template <class T, class From>
T* FastCast(From* p) {
    if (!p) return nullptr;
    struct Known {
        const std::type_info* type;
        std::ptrdiff_t offset;  // from the source pointer to the T inside the same object
        bool is;
    };
    static std::vector<Known> known;
    const std::type_info* type = &typeid(*p);
    // The dynamic_cast below checks the constness once; the remembered offset keeps to it.
    auto* bytes = const_cast<char*>(reinterpret_cast<const char*>(p));
    for (const Known& k : known)
        if (k.type == type) return k.is ? reinterpret_cast<T*>(bytes + k.offset) : nullptr;
    T* cast = dynamic_cast<T*>(p);
    known.push_back({type, cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(p) : 0,
                     cast != nullptr});
    return cast;
}

}  // namespace engine
