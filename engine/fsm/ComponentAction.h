#pragma once
// The cached-component action base: remembers the last target and its component of kind T.

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/fsm/Action.h"

namespace engine::fsm {

/// For actions that work on a component of kind T on their target object. `updateCache` looks
/// the component up again only when the target object changes, so an every-frame action costs
/// one handle check per frame.
template <class T>
class ComponentAction : public Action {
  protected:
    /// True when `target` carries a T, which is then `cached()`.
    bool updateCache(Object* target) {
        if (!target) {
            cachedObject_.reset();
            cachedComponent_.reset();
            return false;
        }
        if (cachedObject_.get() != target || !cachedComponent_) {
            cachedObject_ = Ref<Object>(target);
            cachedComponent_ = Ref<T>(target->get<T>());
        }
        return static_cast<bool>(cachedComponent_);
    }
    T* cached() const { return cachedComponent_.get(); }

  private:
    Ref<Object> cachedObject_;
    Ref<T> cachedComponent_;
};

}  // namespace engine::fsm
