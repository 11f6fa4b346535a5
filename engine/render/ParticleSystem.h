#pragma once
// A burst of particles drawn in code, with a constant start lifetime.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Emits `count` particles when played; each lives `startLifetime` seconds, flying out at
/// `startSpeed` world units per second and fading. `shape` names the particle sprite ("star",
/// "spark", "shard").
class ParticleSystem : public Component {
public:
    float startLifetime = 1.0f;
    float startSpeed = 3.0f;
    float startSize = 0.25f;
    int count = 40;
    Color startColor = Color::white();
    const char* shape = "spark";
    int sortingOrder = 50;

    void play();
    bool isPlaying() const;
    /// Seconds since the last play, or a negative value before the first.
    float age() const;

protected:
    void onUpdate() override;

private:
    float age_ = -1.0f;
};

}  // namespace engine
