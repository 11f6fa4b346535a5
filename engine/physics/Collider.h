#pragma once
// Trigger colliders: 2D circles and boxes, 3D boxes. Contacts are reported when they begin.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// A 2D trigger shape on an object, in the object's local space (scaled by its world scale).
/// A collider marked `mover` is one whose object moves on its own (a bullet): contacts are looked
/// for between movers and every other collider, swept along the mover's path since the last step.
class Collider2D : public Component {
  public:
    Vec2 offset;
    bool mover = false;

    /// Axis-aligned bounds in world space.
    virtual void worldBounds(Vec2& min, Vec2& max) const = 0;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    Vec2 lastCenter_;
    bool hasLast_ = false;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;
    /// World centre and radius (radius scaled by the larger of the x/y world scales).
    Vec2 worldCenter() const;
    float worldRadius() const;
    void worldBounds(Vec2& min, Vec2& max) const override;
};

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1};
    /// Boxes are axis-aligned in world space (rotation is ignored).
    void worldBounds(Vec2& min, Vec2& max) const override;
};

/// A 3D trigger volume, axis-aligned in world space.
class BoxCollider3D : public Component {
  public:
    Vec3 center;
    Vec3 size{1, 1, 1};
    bool mover = false;
    void worldBounds(Vec3& min, Vec3& max) const;

  protected:
    void onEnable() override;
    void onDisable() override;
};

using Collider3D = BoxCollider3D;

}  // namespace engine
