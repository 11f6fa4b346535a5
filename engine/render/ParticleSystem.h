#pragma once
// A burst of particles drawn in code, with a constant start lifetime.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SpriteNames.h"

namespace engine {

/// Emits `count` particles when played; each lives `startLifetime` seconds, flying out at
/// `startSpeed` world units per second and fading. `shape` names the particle sprite (a name in the
/// runtime's sprite book).
///
/// Under reduced motion (Presentation) a play emits nothing.
///
/// A play is deterministic: its seed comes from the object (name and world position at the
/// play) and the number of plays so far, never from the run's random generator, so drawing
/// or not drawing changes nothing in the game.
class ParticleSystem : public Component {
  public:
    float startLifetime = 1.0f;
    float startSpeed = 3.0f;
    float startSize = 0.25f;
    int count = 40;
    Color startColor = Color::white();
    const char* shape = "circle";
    int sortingOrder = 50;
    /// Plays once at start (an effect made where something happened).
    bool playOnAwake = false;

    void play();
    bool isPlaying() const;
    /// Seconds since the last play, or a negative value before the first.
    float age() const;

    /// One particle as it is now, around the object's world position.
    struct Particle {
        Vec2 offset;      ///< world units from the object
        float size = 0;   ///< world units
        float angle = 0;  ///< degrees, counter-clockwise
        Color color;
    };
    /// The live particles of the current play (empty when not playing).
    void particles(std::vector<Particle>& out) const;

  protected:
    void onBuilt() override { SpriteNames::check(*this, shape ? shape : ""); }
    void onStart() override;
    void onUpdate() override;

  private:
    float age_ = -1.0f;
    uint32_t seed_ = 0;
    uint32_t plays_ = 0;
};

}  // namespace engine
