/*
 * Works out a burst of particles from a formula instead of simulating it. A play stores a seed and
 * sets the age to zero, each update adds the frame's time, and the particle list is derived afresh
 * from seed, index and age. No particle is kept between frames, so asking twice at one age gives
 * the same list. A negative age means that nothing has been played yet.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>
#include <cstring>

#include "engine/core/Object.h"
#include "engine/core/Presentation.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

uint32_t mix(uint32_t h, uint32_t v) {
    h ^= v + 0x9e3779b9u + (h << 6) + (h >> 2);
    return h;
}

uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// A well-spread value in [0, 1) from a seed and two indices.
float unit(uint32_t seed, uint32_t i, uint32_t k) {
    uint32_t h = mix(mix(seed, i * 0x85ebca6bu), k * 0xc2b2ae35u);
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // Keeps the top 24 bits, which a float holds exactly, so the division by 2^24 can never round
    // up to 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

}  // namespace

void ParticleSystem::play() {
    // A player who asked for reduced motion sees no bursts.
    if (Presentation::of(runtime()).reducedMotion) return;
    uint32_t h = 2166136261u;
    for (char c : object().name()) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    Vec3 p = object().position();
    // Counting the play inside the seed makes two bursts of one object at the same spot differ.
    seed_ = mix(mix(mix(mix(h, bitsOf(p.x)), bitsOf(p.y)), bitsOf(p.z)), ++plays_);
    age_ = 0.0f;
}

bool ParticleSystem::isPlaying() const { return age_ >= 0.0f && age_ < startLifetime; }
float ParticleSystem::age() const { return age_; }

void ParticleSystem::onStart() {
    if (playOnAwake) play();
}

void ParticleSystem::onUpdate() {
    if (age_ >= 0.0f) age_ += time().deltaTime();
}

void ParticleSystem::particles(std::vector<Particle>& out) const {
    out.clear();
    if (!isPlaying() || startLifetime <= 0.0f) return;
    const float t = age_ / startLifetime;
    for (int i = 0; i < count; ++i) {
        const uint32_t idx = static_cast<uint32_t>(i);
        float dir = unit(seed_, idx, 0) * 6.2831853f;
        float speed = startSpeed * (0.4f + 0.6f * unit(seed_, idx, 1));
        // Particles slow down as they age: the distance flattens towards the end of the life.
        float dist = speed * age_ * (1.0f - 0.5f * t);
        Particle p;
        p.offset = {std::cos(dir) * dist, std::sin(dir) * dist};
        p.size = startSize * (0.7f + 0.6f * unit(seed_, idx, 2)) * (1.0f - 0.4f * t);
        // A random start angle plus a constant spin of up to 360 degrees per second either way.
        p.angle = unit(seed_, idx, 3) * 360.0f + (unit(seed_, idx, 4) - 0.5f) * 720.0f * age_;
        p.color = startColor;
        p.color.a = startColor.a * (1.0f - t);
        out.push_back(p);
    }
}

}  // namespace engine
