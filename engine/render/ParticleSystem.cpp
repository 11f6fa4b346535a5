#include "engine/render/ParticleSystem.h"

#include "engine/core/Time.h"

namespace engine {

void ParticleSystem::play() { age_ = 0.0f; }
bool ParticleSystem::isPlaying() const { return age_ >= 0.0f && age_ < startLifetime; }
float ParticleSystem::age() const { return age_; }

void ParticleSystem::onUpdate() {
    if (age_ >= 0.0f) age_ += time().deltaTime();
}

}  // namespace engine
