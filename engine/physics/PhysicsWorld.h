#pragma once
// Finds trigger contacts once per frame and hands them to the components of both objects.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ContactSystem.h"
#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Component;
class Object;
class BoxCollider3D;
class Runtime;

/// Contacts are found first (positions as the previous frame left them, each mover swept from
/// where it stood at the previous step) and dispatched after, so a step's handlers see a
/// consistent set. A pair is reported once when its contact begins; it must separate before it
/// is reported again. Colliders on inactive objects take no part.
class PhysicsWorld : public ContactSystem {
  public:
    /// The run's world, made and set as its contact system on first use.
    static PhysicsWorld& of(Runtime& runtime);

    PhysicsWorld();
    ~PhysicsWorld() override;

    void add(Collider2D& c);
    void remove(Collider2D& c);
    void add(BoxCollider3D& c);
    void remove(BoxCollider3D& c);

    /// Step 3 of the frame.
    void step() override;
    /// Forgets every collider and contact (the scene is being torn down).
    void clear() override;

    size_t colliderCount() const;

  private:
    static void dispatch(Object& object, const std::function<void(Component&)>& call);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
