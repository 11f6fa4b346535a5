#pragma once
// Weak handles to objects and components: they read as empty once the target is removed.

#include <memory>
#include <type_traits>

namespace engine {

/// Stops a debug build at `*ref` of an empty handle (a programmer error naming the kind, read
/// from `signature`: the dereference's own, which names its T even while T is incomplete).
[[noreturn]] void emptyRefDereferenced(const char* signature);

/// Shared marker of a live object or component; its target is cleared when the owner is removed.
/// Handles keep the anchor alive, never the target.
struct Anchor {
    void* target = nullptr;
};

/// A weak reference to an object or component. Reads as empty (nullptr) once the target has been
/// removed from its scene, so a handle kept across frames never dangles.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// Any T that exposes `anchor()` (objects and components).
    Ref(T* target) : anchor_(target ? target->anchor() : nullptr), ptr_(target) {}
    Ref(T& target) : Ref(&target) {}
    /// From a handle of a derived kind (only: other kinds would make overloads ambiguous).
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : anchor_(other.anchorPtr()), ptr_(other.get()) {}

    /// The target, or nullptr once it is gone.
    T* get() const { return anchor_ && anchor_->target ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    /// The target; an empty handle is a programmer error, checked in debug builds.
    T& operator*() const {
        T* target = get();
#ifndef NDEBUG
        if (!target) emptyRefDereferenced(__PRETTY_FUNCTION__);
#endif
        return *target;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    void reset() {
        anchor_.reset();
        ptr_ = nullptr;
    }
    const std::shared_ptr<Anchor>& anchorPtr() const { return anchor_; }

  private:
    std::shared_ptr<Anchor> anchor_;
    T* ptr_ = nullptr;
};

}  // namespace engine
