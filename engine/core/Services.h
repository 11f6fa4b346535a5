#pragma once
// The services of one run that the engine does not know by name: found by their type.

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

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
        if (service)
            services_[std::type_index(typeid(T))] = std::move(service);
        else
            services_.erase(std::type_index(typeid(T)));
    }
    /// The service set as T; one made by T's default constructor on first use when none is.
    template <class T>
    T& get() {
        std::shared_ptr<void>& slot = services_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    /// The service set as T, or null.
    template <class T>
    T* find() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

  private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace engine
