#pragma once
// dynamic_cast for the engine's hot loops (components found on every object, every frame): the answer is
// remembered per concrete type, since the runtime's own cast compares type names as strings on every
// call. Same results as dynamic_cast<T*>(p), null for null. Main thread only, like the objects it casts.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

namespace detail {
struct KnownCast {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;  // from the source pointer to the T inside the same object
    bool is = false;
};
// Slots of the table in front of each cast's list: a cast meets a few dozen concrete types, and a
// frame asks the same ones over and over.
constexpr std::size_t kCastSlots = 64;
inline std::size_t CastSlot(const std::type_info* type) {
    const auto bits = reinterpret_cast<std::uintptr_t>(type);
    return ((bits >> 4) ^ (bits >> 10)) & (kCastSlots - 1);
}

// The table of one cast, shared by its quick path and its slow one (constant-initialised, so ready
// before any static constructor runs).
template <class T, class From>
struct CastTable {
    static inline KnownCast slots[kCastSlots];
};

// A type whose slot another took is found in the list of every type seen and takes the slot back; a
// type never seen asks the runtime once. Kept out of line so the quick path stays a few instructions.
template <class T, class From>
[[gnu::noinline]] T* FastCastSlow(From* p, const std::type_info* type, KnownCast& slot) {
    auto* bytes = const_cast<char*>(reinterpret_cast<const char*>(p));
    // Never freed: casts may run in static destructors at exit.
    static auto& known = *new std::vector<KnownCast>();
    for (const KnownCast& k : known)
        if (k.type == type) {
            slot = k;
            return k.is ? reinterpret_cast<T*>(bytes + k.offset) : nullptr;
        }
    // The dynamic_cast checks the constness once; the remembered offset keeps to it.
    T* cast = dynamic_cast<T*>(p);
    KnownCast k{type, cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(p) : 0,
                cast != nullptr};
    known.push_back(k);
    slot = k;
    return cast;
}
}  // namespace detail

template <class T, class From>
T* FastCast(From* p) {
    if (!p) return nullptr;
    // A table by type address answers at once.
    const std::type_info* type = &typeid(*p);
    detail::KnownCast& slot = detail::CastTable<T, From>::slots[detail::CastSlot(type)];
    if (slot.type == type)
        return slot.is
                   ? reinterpret_cast<T*>(const_cast<char*>(reinterpret_cast<const char*>(p)) + slot.offset)
                   : nullptr;
    return detail::FastCastSlow<T>(p, type, slot);
}

}  // namespace engine
