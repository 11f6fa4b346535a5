#pragma once
// Trigger colliders: 2D circles and boxes, 3D boxes. Contacts are reported when they begin.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// A 2D trigger shape on an object, in the object's local space (scaled by its world scale).
/// A collider marked `mover` is one whose object moves on its own (a bullet): contacts are looked
/// for between movers and every other collider, swept along the mover's path since the last step.
/// Its world shape is kept while the object's world values and the shape's settings stay as they
/// were, so the search over colliders that stand still only compares a few numbers.
class Collider2D : public Component {
  public:
    Vec2 offset;
    bool mover = false;

    /// Axis-aligned bounds in world space.
    void worldBounds(Vec2& min, Vec2& max) const {
        const Shape& s = shape();
        min = s.min;
        max = s.max;
    }

    /// The shape in world space: its bounds, its centre and (for circles) its radius.
    struct Shape {
        bool circle = false;
        Vec2 center;
        float radius = 0.0f;
        Vec2 min, max;
    };
    /// Valid until the object's transform or the shape's settings change.
    const Shape& shape() const;

  protected:
    /// The size settings of the shape (a circle's radius, a box's size), part of the cache key.
    virtual Vec2 extent() const = 0;
    virtual void makeShape(Shape& s) const = 0;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    struct Key {
        uint64_t stamp = 0;
        Vec2 offset;
        Vec2 extent;
        bool operator==(const Key&) const = default;
    };
    mutable Shape shape_;
    mutable Key key_;
    mutable bool shapeValid_ = false;
    Vec2 lastCenter_;
    bool hasLast_ = false;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;
    /// World centre and radius (radius scaled by the larger of the x/y world scales).
    Vec2 worldCenter() const { return shape().center; }
    float worldRadius() const { return shape().radius; }

  protected:
    Vec2 extent() const override { return {radius, radius}; }
    void makeShape(Shape& s) const override;
};

/// A box, axis-aligned in world space (rotation is ignored).
class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1};

  protected:
    Vec2 extent() const override { return size; }
    void makeShape(Shape& s) const override;
};

/// A 3D trigger volume, axis-aligned in world space. Its world bounds are kept while the
/// object's world values, `center` and `size` stay as they were.
class BoxCollider3D : public Component {
  public:
    Vec3 center;
    Vec3 size{1, 1, 1};
    bool mover = false;
    void worldBounds(Vec3& min, Vec3& max) const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    struct Key {
        uint64_t stamp = 0;
        Vec3 center;
        Vec3 size;
        bool operator==(const Key&) const = default;
    };
    mutable Vec3 min_, max_;
    mutable Key key_;
    mutable bool boundsValid_ = false;
};

using Collider3D = BoxCollider3D;

}  // namespace engine
