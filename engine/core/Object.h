#pragma once
// A scene object: name, tag, active flag, transform, components and children.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Scene;

/// One node of the scene tree. Owned by its scene; hold it across frames only as Ref<Object>.
/// The transform is local (position, Euler rotation in degrees, scale) relative to the parent.
/// World values are kept once computed: a change of a local value marks the object and its
/// descendants for recomputation, and the local rotation is turned into a quaternion only when
/// its angles change, so a query of an unmoved object does no arithmetic at all.
class Object {
  public:
    Object(Scene& scene, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);

    /// Own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Own flag and those of all ancestors.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides the object; enable/disable steps follow for the whole subtree.
    void setActive(bool active);

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    Object* child(size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    /// The first direct child with this name, or nullptr.
    Object* findChild(const std::string& name) const;
    /// Attaches to a new parent (nullptr: a root) as its last child. With keepWorld the world
    /// position, rotation and (approximately) scale stay as they were. A parent that is this
    /// object or lies below it would make the tree a loop: a programmer error, and the object
    /// stays where it was.
    void setParent(Object* parent, bool keepWorld = true);

    // Transform.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Vec3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(Vec3 degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    /// The local rotation as a quaternion (made from the local angles when they last changed).
    Quat localRotation() const;
    Vec3 position() const { return world().position; }
    void setPosition(Vec3 worldPosition);
    Quat rotation() const { return world().rotation; }
    /// World rotation as Euler degrees, each in [0, 360) (exact local angles for root objects).
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 worldDegrees);
    /// Product of the local scales up the chain.
    Vec3 lossyScale() const { return world().scale; }
    /// A point given in this object's local space, in world space.
    Vec3 transformPoint(Vec3 local) const;
    /// Changes each time the world values are recomputed: a cache of something derived from
    /// them (a collider's bounds) is current while the stamp it was made at is.
    uint64_t worldStamp() const { return world().stamp; }

    /// Adds a component. Its creation and enable steps run now when the object is active (or at the
    /// end of a template or scene build), later on first activation otherwise.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    /// The first component of kind T on this object, or nullptr.
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (!c->removed_ && c->template isA<T>()) return kind::as<T>(c.get());
        return nullptr;
    }
    /// The first T on this object or its descendants (depth first).
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = get<T>()) return t;
        for (Object* ch : children_)
            if (auto* t = ch->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// Every T on this object and its descendants, depth first.
    template <class T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect(out, includeInactive);
        return out;
    }
    /// The first T on this object or its ancestors.
    template <class T>
    T* getInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Marks this object (its root) to stay when another scene is loaded.
    void keepAcrossLoads();
    bool keptAcrossLoads() const { return keepAcrossLoads_; }
    /// True once removal has been requested (it still exists until the end of the frame).
    bool destroyRequested() const { return destroyRequested_; }
    /// True once removed: handles to it read as empty.
    bool removed() const { return removed_; }

    const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

  private:
    friend class Scene;

    void attach(std::unique_ptr<Component> component);
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (!c->removed_ && c->template isA<T>()) out.push_back(kind::as<T>(c.get()));
        for (Object* ch : children_) ch->collect(out, includeInactive);
    }
    void refreshActive(bool parentActive);

    /// World values, computed in the order of the chain of parents (the same arithmetic as
    /// composing the transforms one by one, so the results are exactly those of doing so).
    struct World {
        Vec3 position;
        Quat rotation;
        Vec3 scale{1, 1, 1};
        uint64_t stamp = 0;
    };
    const World& world() const {
        if (!worldValid_) computeWorld();
        return world_;
    }
    void computeWorld() const;
    /// Marks this object and its descendants for recomputation. An object whose values are not
    /// valid has no valid descendant, so the walk stops at the first one already marked.
    void invalidateWorld();

    Scene* scene_;
    std::string name_;
    std::string tag_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    Vec3 localEuler_;
    Vec3 localScale_{1, 1, 1};
    mutable Quat localRotation_;
    mutable World world_;
    mutable Vec3 worldEuler_;
    mutable bool localRotationValid_ = true;
    mutable bool worldValid_ = false;
    mutable bool worldEulerValid_ = false;
    std::shared_ptr<Anchor> anchor_ = std::make_shared<Anchor>();
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepAcrossLoads_ = false;
    bool destroyRequested_ = false;
    bool removed_ = false;
};

}  // namespace engine
