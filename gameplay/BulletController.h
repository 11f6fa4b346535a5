#pragma once
// The bullet: flies straight, bounces off shown walls, ends the game when it leaves the view.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Collider2D;
}  // namespace engine

class GameManager;

/// Moves by the game manager's `bulletSpeed` every frame. A clock it touches handles and removes
/// it; when it has left the field of MissBounds once the frame's wall contacts are handled, it
/// leaves the retry snapshot with the game manager, raises `gameOver` and stops.
class BulletController : public engine::Component {
  public:
    /// Raised at a miss. Starts empty.
    static engine::Event<> ShotMissed;

    /// Unit direction of travel; replaced on every wall bounce.
    engine::Vec2 movingDirection;
    /// The bullet has missed: it no longer moves or checks anything.
    bool stop = false;

  protected:
    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter2D(engine::Collider2D& other) override;

  private:
    void handleMiss();
    /// Outside the field of MissBounds.
    bool outsideField(engine::Vec2 position) const;
    /// After a bounce off `wall` (`inward` points from it into the field), moves a bullet that
    /// went past the wall's inner face and out of the field back in front of the face.
    void foldBackInside(const engine::Collider2D& wall, engine::Vec2 inward);
    /// Plays the game-over effect after `delay` seconds. Runs on the game manager, so it plays
    /// although the bullet is gone by then.
    static engine::Routine CRPlayGameOverParticle(engine::Ref<GameManager> gameController,
                                                  float delay);

    engine::Ref<GameManager> gameController;
    engine::Vec2 bulletPos;
};
