#pragma once
// The base of every behaviour: a component attached to one object and stepped by the frame loop.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ComponentKind.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Object;
class Scene;
class Runtime;
class Time;
class Random;
class Collider2D;
class BoxCollider3D;
struct PointerEvent;

/// A behaviour on an object. The engine calls its steps (see ARCHITECTURE.md, frame order):
/// onCreate once when its object is first active, onEnable/onDisable on activation changes,
/// onStart once before its first onUpdate, onUpdate every frame while active and enabled,
/// contact steps when a trigger contact begins, onGui in the immediate-mode pass, onDestroy when
/// it is removed. Components are owned by their object; hold them across frames only as Ref<T>.
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& object() const { return *object_; }
    Scene& scene() const;
    Runtime& runtime() const;
    const Time& time() const;
    Random& random() const;

    bool enabled() const { return enabled_; }
    /// Turns the per-frame step on or off (onEnable/onDisable follow when the object is active).
    void setEnabled(bool enabled);
    /// True when enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineRef startRoutine(Routine routine);
    /// Ends one routine of this component (its frame is destroyed).
    void stopRoutine(const RoutineRef& routine);
    /// Ends every routine of this component.
    void stopAllRoutines();

    const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

    /// Whether this component is of kind T (a class it is or derives from), from its class's
    /// note in the scene: the cast runs once per class of component.
    template <class T>
    bool isA() const {
        if (!kinds_) return kind::test<T>(this);
        return kind::member(*kinds_, kind::slot<T>(), &kind::test<T>, this);
    }

  protected:
    /// Once the builder that added it (a scene's or a template's) is done, before any creation
    /// step: checks the settings and reports a programmer error (engine::programmerError) for
    /// a setup that cannot work.
    virtual void onBuilt() {}
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    /// The per-frame step. The base one does nothing and takes the component out of the
    /// per-frame pass for good (a kind's step is the same for all its life), so an override
    /// never calls it.
    virtual void onUpdate();
    virtual void onTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void onTriggerEnter3D(BoxCollider3D& /*other*/) {}
    virtual void onTriggerExit3D(BoxCollider3D& /*other*/) {}
    virtual void onBeginDrag(const PointerEvent& /*event*/) {}
    virtual void onEndDrag(const PointerEvent& /*event*/) {}
    virtual void onGui() {}
    /// Components that draw in the immediate-mode pass say so (only they are visited there).
    virtual bool wantsGui() const { return false; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

  private:
    friend class Object;
    friend class Scene;
    friend class Runtime;
    friend class PhysicsWorld;
    friend class UiSystem;

    // First, beside the vtable pointer: the per-frame pass reads it and calls through that.
    /// Started, enabled, not removed and active in the hierarchy: may take its per-frame and
    /// interface steps. Kept by the scene on every change of those.
    bool stepping_ = false;
    bool stepless_ = false;   ///< its per-frame step is the base one
    bool inUpdates_ = false;  ///< on the scene's update list, or on its way there
    Object* object_ = nullptr;
    std::shared_ptr<Anchor> anchor_ = std::make_shared<Anchor>();
    RoutineList routines_;
    bool enabled_ = true;
    bool created_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool removed_ = false;
    bool startQueued_ = false;
    uint64_t serial_ = 0;          ///< creation order within the scene
    kind::Note* kinds_ = nullptr;  ///< its class's kinds, set when its scene registers it
};

/// A cast of a component to a kind by its class's note (see Component::isA); nullptr when it is
/// not of that kind.
template <class T>
T* componentCast(Component* c) {
    return c && c->isA<T>() ? kind::as<T>(c) : nullptr;
}
template <class T>
const T* componentCast(const Component* c) {
    return componentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
