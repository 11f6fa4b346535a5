#pragma once
// A player with a person's reaction: the model the star times are made for.

#include <cstdint>
#include <vector>

#include "FieldReader.h"
#include "engine/core/Random.h"

namespace engine {
class Runtime;
}

/// Watches the turning arrow and, when it sees the arrow come into line with the centre of a
/// clock it can reach (straight, or off a standing wall), presses after its reaction time. It
/// leads the arrow by its usual reaction only and does not plan ahead, so a reaction slower or
/// quicker than usual turns into an aiming error, larger on a fast arrow. Now and then it lets
/// an alignment pass. Its draws come from its own generator, so the game's stay untouched.
class HumanBot {
  public:
    struct Reflexes {
        float usualReaction = 0.25f;  ///< the lead it aims with, seconds
        float fastest = 0.17f;        ///< reaction drawn per shot, uniform on [fastest, slowest]
        float slowest = 0.35f;
        float passChance = 0.25f;  ///< share of alignments it lets pass
    };
    static constexpr Reflexes kPerson{0.25f, 0.17f, 0.35f, 0.25f};

    /// What it did, for its timing statistics.
    struct Record {
        int alignments = 0;            ///< alignments seen with a clock it could reach
        int passed = 0;                ///< of those, let pass
        std::vector<float> reactions;  ///< drawn per shot taken, seconds
    };

    HumanBot(uint64_t seed, Reflexes reflexes = kPerson)
        : random_(seed ^ 0x5851f42d4c957f2dULL), reflexes_(reflexes) {}

    /// Called in the input step of every frame; true in the frame it presses.
    bool step(engine::Runtime& runtime);
    const Record& record() const { return record_; }

  private:
    FieldReader reader_;
    engine::Random random_;
    Reflexes reflexes_;
    Record record_;
    int pressIn_ = -1;
    /// Signed angles (degrees) from the led arrow to each aim point, last frame; same shooter.
    std::vector<float> lastOffsets_;
    engine::Vec2 lastShooter_{1e9f, 1e9f};
};
