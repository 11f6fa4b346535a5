#include "engine/core/Component.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() {
    routines_.forEach([](RoutineSlot& slot) { slot.owner = nullptr; });
    anchor_->target = nullptr;
}

Scene& Component::scene() const { return object_->scene(); }
Runtime& Component::runtime() const { return object_->scene().runtime(); }
const Time& Component::time() const { return runtime().time(); }
Random& Component::random() const { return runtime().random(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !removed_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    ++scene().revision_;
    if (!created_ || removed_ || !object_->activeInHierarchy()) return;
    scene().refreshStepping(*this);
    if (enabled) scene().requeueStart(*this);
    if (enabled && !enableCalled_) {
        enableCalled_ = true;
        onEnable();
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        onDisable();
    }
}

void Component::onUpdate() {
    stepless_ = true;
    scene().updatesStale_ = true;
}

RoutineRef Component::startRoutine(Routine routine) {
    // Not on an object being removed: its components' routines have ended (or are ending, and a
    // destructor in their frames starts this one), and nothing would end this one.
    if (removed_ || object_->removed() || !object_->activeInHierarchy()) return {};
    return runtime().scheduler().start(this, std::move(routine), routines_);
}

void Component::stopRoutine(const RoutineRef& routine) {
    if (RoutineSlot* slot = routine.slot())
        if (slot->owner == this) runtime().scheduler().stop(*slot);
}

void Component::stopAllRoutines() {
    const RoutineList list = routines_.takeAll();  // stopping runs the routines' destructors
    list.forEach([this](RoutineSlot& slot) { runtime().scheduler().stop(slot); });
}

}  // namespace engine
