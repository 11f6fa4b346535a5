#pragma once
// Kinds of component (a class and every class it derives from or implements), told apart by a
// small number per kind and a note per class of component, so a query casts once per class.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

namespace kind {

using Test = bool (*)(const Component*);
/// Per class of component in a scene, by kind slot: 0 not yet tested, 1 member, 2 not.
using Note = std::vector<uint8_t>;

/// A small number per queried kind, the same in every scene.
size_t nextSlot();
template <class T>
size_t slot() {
    static const size_t s = nextSlot();
    return s;
}
template <class T>
bool test(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}
/// Kinds that are not components (interfaces a component also implements) need the cross-cast.
template <class T>
T* as(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);
}
/// Whether the class that `note` belongs to is of the kind in `slot`, testing it the first time.
inline bool member(Note& note, size_t slot, Test t, const Component* c) {
    if (slot >= note.size()) note.resize(slot + 1, 0);
    uint8_t& v = note[slot];
    if (v == 0) v = t(c) ? 1 : 2;
    return v == 1;
}

}  // namespace kind
}  // namespace engine
