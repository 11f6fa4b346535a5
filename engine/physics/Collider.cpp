/*
 * Registers colliders with the physics world while they are enabled and computes their world-space
 * shapes on demand. A shape is cached under a key of the object's world stamp and the collider's
 * own dimensions, and is rebuilt at the next query after one of these changes. The const getters
 * write that cache without locking.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Collider2D::onEnable() {
    hasLast_ = false;
    PhysicsWorld::of(runtime()).add(*this);
}
void Collider2D::onDisable() { PhysicsWorld::of(runtime()).remove(*this); }

const Collider2D::Shape& Collider2D::shape() const {
    const Key key{object().worldStamp(), offset, extent()};
    if (!shapeValid_ || !(key == key_)) {
        makeShape(shape_);
        key_ = key;
        shapeValid_ = true;
    }
    return shape_;
}

// A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at scale (2,
// -3) gives 1.5.
void CircleCollider2D::makeShape(Shape& s) const {
    Vec3 scale = object().lossyScale();
    s.circle = true;
    s.center = object().transformPoint(Vec3(offset)).xy();
    s.radius = radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    s.min = {s.center.x - s.radius, s.center.y - s.radius};
    s.max = {s.center.x + s.radius, s.center.y + s.radius};
}

// The box stays axis-aligned: only its centre goes through the full transform. fabs keeps min
// below max under mirroring.
void BoxCollider2D::makeShape(Shape& s) const {
    Vec2 c = object().transformPoint(Vec3(offset)).xy();
    Vec3 scale = object().lossyScale();
    Vec2 h{std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f};
    s.circle = false;
    s.min = c - h;
    s.max = c + h;
    s.center = (s.min + s.max) * 0.5f;
    s.radius = 0.0f;
}

void BoxCollider3D::onEnable() { PhysicsWorld::of(runtime()).add(*this); }
void BoxCollider3D::onDisable() { PhysicsWorld::of(runtime()).remove(*this); }

void BoxCollider3D::worldBounds(Vec3& min, Vec3& max) const {
    const Key key{object().worldStamp(), center, size};
    if (!boundsValid_ || !(key == key_)) {
        Vec3 c = object().transformPoint(center);
        Vec3 s = object().lossyScale();
        Vec3 h{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f,
               std::fabs(size.z * s.z) * 0.5f};
        min_ = c - h;
        max_ = c + h;
        key_ = key;
        boundsValid_ = true;
    }
    min = min_;
    max = max_;
}

}  // namespace engine
