/*
 * Keeps a scene-tree node's transform, activity and place in the tree consistent. Local position,
 * angles and scale are the source values; world values are computed from the parent chain when
 * asked for and cached until a local change or a new parent invalidates them. World setters
 * convert into the parent's space and store through the local setters. Activity is pushed down the
 * tree by refreshActive, which has the scene run the component steps.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/platform/ProgrammerError.h"

namespace engine {

Object::Object(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    anchor_->target = this;
}

// Handles may outlive the object because they share the anchor; clearing its target makes them
// read as empty.
Object::~Object() { anchor_->target = nullptr; }

Object* Object::findChild(const std::string& name) const {
    for (Object* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Object::setTag(std::string tag) {
    tag_ = std::move(tag);
    ++scene_->revision_;
}

void Object::attach(std::unique_ptr<Component> component) {
    // The reference stays valid after the move below, since only the owning pointer moves. Owner
    // and anchor are set before the scene registers the component.
    Component& c = *component;
    c.object_ = this;
    c.anchor_->target = &c;
    components_.push_back(std::move(component));
    scene_->registerComponent(c);
}

void Object::setActive(bool active) {
    if (activeSelf_ == active || removed_) return;
    activeSelf_ = active;
    // A root has no parent to hide it, so it is treated as lying under an active one.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        // Stored before the component steps, so code they run reads the new state.
        activeInHierarchy_ = now;
        ++scene_->revision_;
        // Components are visited by index: a step may add components to this object.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.removed_) continue;
            if (now)
                scene_->activateComponent(c);
            else
                scene_->deactivateComponent(c);
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(activeInHierarchy_);
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == parent_) return;
    // An object cannot go under itself or one of its descendants: the tree would become a loop.
    for (const Object* p = parent; p; p = p->parent_)
        if (p == this) {
            programmerError("CORE: object '" + name_ + "' cannot go under '" + parent->name_ +
                            "', which " + (parent == this ? "is itself" : "lies below it") +
                            ": the tree would become a loop; move '" + parent->name_ +
                            "' out from under it first, or choose another parent");
            return;
        }
    // Read while the old parent is still in place; after the switch these would follow the new
    // one.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    invalidateWorld();
    if (keepWorld) {
        setPosition(worldPos);
        Quat parentRot = parent_ ? parent_->rotation() : Quat{};
        Vec3 euler = parentRot.isIdentity() ? worldRot.toEuler()
                                            : (parentRot.inverse() * worldRot).toEuler();
        // Two unrotated frames give exact zero angles, whatever the conversion returned.
        if (parentRot.isIdentity() && worldRot.isIdentity()) euler = {};
        setLocalEulerAngles(euler);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        // A zero parent scale yields 0 instead of dividing by zero; otherwise world scale 6 under
        // parent scale 2 gives local 3.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
        setLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    // Comes last, so the steps it triggers see the new parent and the final transform.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    invalidateWorld();
}

void Object::setLocalEulerAngles(Vec3 degrees) {
    localEuler_ = degrees;
    localRotationValid_ = false;
    invalidateWorld();
}

void Object::setLocalScale(Vec3 s) {
    localScale_ = s;
    invalidateWorld();
}

Quat Object::localRotation() const {
    if (!localRotationValid_) {
        localRotation_ = Quat::fromEuler(localEuler_);
        localRotationValid_ = true;
    }
    return localRotation_;
}

void Object::invalidateWorld() {
    if (!worldValid_) return;
    worldValid_ = false;
    worldEulerValid_ = false;
    for (Object* child : children_) child->invalidateWorld();
}

void Object::computeWorld() const {
    const Quat local = localRotation();
    if (parent_) {
        // Reading the parent first brings stale ancestors up to date, so no valid object sits
        // below an invalid one; invalidateWorld relies on that to stop early.
        const World& up = parent_->world();
        world_.position = parent_->transformPoint(localPosition_);
        world_.rotation = up.rotation * local;
        world_.scale = Vec3::scale(up.scale, localScale_);
    } else {
        world_.position = localPosition_;
        world_.rotation = local;
        world_.scale = localScale_;
    }
    ++world_.stamp;
    worldValid_ = true;
    worldEulerValid_ = false;
}

Vec3 Object::eulerAngles() const {
    // Must precede the flag test, since a recomputation clears worldEulerValid_.
    const World& w = world();
    if (!worldEulerValid_) {
        worldEuler_ = w.rotation.toEuler();
        worldEulerValid_ = true;
    }
    return worldEuler_;
}

void Object::setEulerAngles(Vec3 worldDegrees) {
    Quat parentRot = parent_ ? parent_->rotation() : Quat{};
    // Under an unrotated parent the angles are stored as given, without a trip through a
    // quaternion: 370 stays 370.
    if (parentRot.isIdentity()) {
        setLocalEulerAngles(worldDegrees);
    } else {
        setLocalEulerAngles((parentRot.inverse() * Quat::fromEuler(worldDegrees)).toEuler());
    }
}

Vec3 Object::transformPoint(Vec3 local) const {
    // Scale, then rotation, then offset, then the same in each ancestor. With scale 2, no rotation
    // and position (5, 0, 0), a root maps (1, 0, 0) to (7, 0, 0).
    Vec3 scaled = Vec3::scale(localScale_, local);
    Vec3 inParent = localRotation().rotate(scaled) + localPosition_;
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

void Object::setPosition(Vec3 world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    // Takes off the parent's offset, rotation and scale, in that order: world (7, 0, 0) under an
    // unrotated parent at (5, 0, 0) with scale 2 becomes local (1, 0, 0).
    Vec3 rel = parent_->rotation().inverse().rotate(world - parent_->position());
    Vec3 s = parent_->lossyScale();
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    setLocalPosition({div(rel.x, s.x), div(rel.y, s.y), div(rel.z, s.z)});
}

void Object::keepAcrossLoads() {
    Object* root = this;
    while (root->parent_) root = root->parent_;
    // Only the root is marked; keptAcrossLoads on a child does not change.
    root->keepAcrossLoads_ = true;
}

}  // namespace engine
