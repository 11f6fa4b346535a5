#pragma once
// The trigger contacts of a run, as the frame loop steps them.

namespace engine {

/// What the runtime asks of the system that finds trigger contacts (engine/physics/PhysicsWorld,
/// made by PhysicsWorld::of on the first collider): find and dispatch them at step 3 of each
/// frame, and forget every collider when the scene is torn down. The runtime owns it.
class ContactSystem {
  public:
    virtual ~ContactSystem() = default;
    /// Step 3 of the frame: contacts found, then handed to the components of both objects.
    virtual void step() = 0;
    /// Forgets every collider and contact (the scene is being torn down).
    virtual void clear() = 0;
};

}  // namespace engine
