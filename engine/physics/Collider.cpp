#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Collider2D::onEnable() {
    hasLast_ = false;
    runtime().physics().add(*this);
}
void Collider2D::onDisable() { runtime().physics().remove(*this); }

Vec2 CircleCollider2D::worldCenter() const { return object().transformPoint(Vec3(offset)).xy(); }

float CircleCollider2D::worldRadius() const {
    Vec3 s = object().lossyScale();
    return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

void CircleCollider2D::worldBounds(Vec2& min, Vec2& max) const {
    Vec2 c = worldCenter();
    float r = worldRadius();
    min = {c.x - r, c.y - r};
    max = {c.x + r, c.y + r};
}

void BoxCollider2D::worldBounds(Vec2& min, Vec2& max) const {
    Vec2 c = object().transformPoint(Vec3(offset)).xy();
    Vec3 s = object().lossyScale();
    Vec2 h{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
    min = c - h;
    max = c + h;
}

void BoxCollider3D::onEnable() { runtime().physics().add(*this); }
void BoxCollider3D::onDisable() { runtime().physics().remove(*this); }

void BoxCollider3D::worldBounds(Vec3& min, Vec3& max) const {
    Vec3 c = object().transformPoint(center);
    Vec3 s = object().lossyScale();
    Vec3 h{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f,
           std::fabs(size.z * s.z) * 0.5f};
    min = c - h;
    max = c + h;
}

}  // namespace engine
