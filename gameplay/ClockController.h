#pragma once
// One clock on the field: its look, its turning hand or arrow, its scale animations, its hit.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "gameplay/ClockData.h"
#include "gameplay/GameTypes.h"

namespace engine {
class CircleCollider2D;
class Object;
class SpriteRenderer;
}  // namespace engine
class GameManager;

/// A clock is waiting (hand or icon shown in `other`) or shooting (ring `circle` and turning
/// `arrow` shown; the arrow's first child is its tip). A bullet that touches a waiting clock
/// makes it the shooting clock, or solves the level when it is the last clock.
class ClockController : public engine::Component {
  public:
    engine::Ref<engine::Object> circle;
    engine::Ref<engine::Object> arrow;
    engine::Ref<engine::Object> other;
    /// Set on each template; never changed at run time.
    ClockType clockType = ClockType::NORMAL;
    ArrowRotatingDirection arrowRotatingDirection = ArrowRotatingDirection::CLOCKWISE;
    /// Degrees per second; read every frame by the turning routines.
    float arrowRotatingSpeed = 0.0f;
    /// Changed in play only together with UpdateClockState, which tells the game manager.
    bool isShootingClock = false;

    /// Shows the clock as shooting or waiting and starts its turning (further calls start
    /// further routines).
    void UpdateClockState();
    /// World position of the arrow's tip.
    engine::Vec2 BulletPosition() const;
    /// Unit direction from the arrow's position to its tip.
    engine::Vec2 ShootingDirection() const;
    /// Grows the clock from nothing to its present scale over `clockScaleUpTime`.
    void ScaleClockUp();
    /// Stops every routine of the clock, shrinks it to nothing and removes it.
    void ScaleDownAndDestroy();

    /// This clock as a record, as it stands now.
    ClockData toClockData() const;
    /// Number of this clock in its run (1, 2, ...), for the event stream; assigned at creation.
    uint64_t clockId() const { return id_; }
    bool scalingUp() const { return isScalingUp; }
    /// The trigger circle on the clock's object, or nullptr (looked up again when the one found
    /// last is gone).
    engine::CircleCollider2D* collider() const;

  protected:
    void onCreate() override;
    void onTriggerEnter2D(engine::Collider2D& other) override;
    void onDestroy() override;

  private:
    engine::Routine Rotate(engine::Ref<engine::Object> rotatingObject);
    engine::Routine WaitAndGetClockData();
    engine::Routine ScaleUp();
    engine::Routine ScaleDown();
    engine::Routine ScaleBounce();
    void handleLastClock();
    void setScale(engine::Vec2 s);

    engine::Ref<GameManager> gameController;
    engine::Ref<engine::SpriteRenderer> clockRenderer;
    engine::Ref<engine::SpriteRenderer> circleRenderer;
    engine::Ref<engine::SpriteRenderer> arrowRenderer;
    engine::Ref<engine::SpriteRenderer> otherRenderer;
    mutable engine::Ref<engine::CircleCollider2D> collider_;
    bool isScalingUp = false;
    uint64_t id_ = 0;
    bool shootingReported_ = false;
};
