#pragma once
// The services of one run that the engine does not know by name: found by their type.

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

/// What a scene needs from outside it (the game's level source, a picture writer, ...), held by
/// the runtime so that two runtimes in one process never see each other's. A service is set
/// under the type it is asked for by (an interface); the same object may be set under several.
/// Services live as long as the runtime or until replaced; `find` results are valid until then.
class Services {
  public:
    /// Sets (or with null, removes) the service asked for as T.
    template <class T>
    void set(std::shared_ptr<T> service) {
        slot<T>() = std::move(service);
    }
    /// The service set as T; one made by T's default constructor on first use when none is.
    template <class T>
    T& get() {
        std::shared_ptr<void>& held = slot<T>();
        if (!held) held = std::make_shared<T>();
        return *static_cast<T*>(held.get());
    }
    /// The service set as T, or null.
    template <class T>
    T* find() const {
        const size_t at = slotOf<T>();
        return at < services_.size() ? static_cast<T*>(services_[at].get()) : nullptr;
    }

  private:
    /// A small number per type asked for, the same in every runtime: the lookup of a service
    /// asked for every frame is an index, not a hash of the type's name.
    template <class T>
    static size_t slotOf() {
        static const size_t at = nextSlot_.fetch_add(1);
        return at;
    }
    template <class T>
    std::shared_ptr<void>& slot() {
        const size_t at = slotOf<T>();
        if (at >= services_.size()) services_.resize(at + 1);
        return services_[at];
    }

    static inline std::atomic<size_t> nextSlot_{0};
    std::vector<std::shared_ptr<void>> services_;  ///< by slot; empty where none is set
};

}  // namespace engine
