#pragma once
// A model of a person playing, at three skills: the player the star times are made for.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "BoardReader.h"
#include "LevelRun.h"
#include "engine/core/Random.h"

namespace engine {
class Runtime;
}

/// Plays as a person does. It reads the board before its first shot and looks for the new
/// arrow after each hit; then it picks, among the alignments of the arrow with the clocks it
/// can reach that come far enough ahead for it to see them coming, the one with the best felt
/// chance of a hit less a cost of waiting for it (only the expert plans shots off a standing
/// wall). It times its press to the alignment, leading it by its usual reaction: the press
/// lands off by the drawn reaction's difference from the usual one and by its aiming error, so
/// a fast arrow turns that spread into misses. Now and then it lets the chosen alignment pass,
/// or fires at a wrong clock. Its draws come from its own generator, so the game's stay
/// untouched.
class HumanBot {
  public:
    struct Skill {
        const char* name = "";
        float readBoard = 0.65f;       ///< seconds to read the board at the start ...
        float readPerClock = 0.03f;    ///< ... and this much more a clock
        float findArrow = 0.45f;       ///< seconds to find the new arrow after a hit
        float warning = 0.38f;         ///< how far ahead it must see an alignment coming
        float reactionMedian = 0.28f;  ///< reaction time, lognormal with this median ...
        float reactionSigma = 0.15f;   ///< ... and this spread of its logarithm
        float aimError = 2.0f;         ///< standard deviation of its aim, degrees
        float passChance = 0.15f;      ///< share of chosen alignments it lets pass
        float wrongTarget = 0.03f;     ///< share of shots at another clock than the chosen one
        bool plansBounces = false;     ///< plans shots off a standing wall
        /// Once the walls have risen it fires blindly, 0.25 to 1 s after each new arrow: the
        /// measure of a bank-shot level that its star needs the planned shot.
        bool blindAfterWall = false;
    };
    static constexpr Skill kNovice{"novice", 0.85f, 0.03f, 0.60f, 0.45f, 0.32f,
                                   0.15f,    3.0f,  0.25f, 0.06f, false, false};
    static constexpr Skill kAverage{"average", 0.65f, 0.03f, 0.45f, 0.38f, 0.28f,
                                    0.15f,     2.0f,  0.15f, 0.03f, false, false};
    static constexpr Skill kExpert{"expert", 0.45f, 0.03f, 0.30f, 0.32f, 0.24f,
                                   0.15f,    1.2f,  0.08f, 0.01f, true,  false};
    /// "novice", "average" or "expert" ("human" is the average player).
    static std::optional<Skill> skillNamed(std::string_view name);
    /// The skill of a player of a level run (the average one for the bots).
    static Skill skillOf(LevelRun::Player player);
    /// A felt chance lost for each second of waiting for an alignment.
    static constexpr float kWaitCost = 0.12f;

    /// What it did, for its timing statistics.
    struct Record {
        int choices = 0;               ///< alignments chosen
        int passed = 0;                ///< of those, let pass
        int wrong = 0;                 ///< shots fired at another clock than the chosen one
        std::vector<float> reactions;  ///< drawn per shot taken, seconds
        std::vector<float> aimErrors;  ///< drawn per shot taken, degrees
        std::vector<float> leads;      ///< seconds from each choice to its alignment
        /// Seconds from the sight of each new shooting clock (the level's start for the first)
        /// to the first choice made for it.
        std::vector<float> firstLooks;
        int bounceChoices = 0;  ///< chosen alignments off a wall
    };

    explicit HumanBot(uint64_t seed, Skill skill = kAverage)
        : random_(seed ^ 0x5851f42d4c957f2dULL), skill_(skill) {}

    /// Called in the input step of every frame; true in the frame it presses.
    bool step(engine::Runtime& runtime);
    const Record& record() const { return record_; }
    const Skill& skill() const { return skill_; }

  private:
    struct Alignment {
        int frame = 0;  ///< frames from now
        int target = -1;
        int bounces = 0;
        float chance = 0.0f;  ///< felt chance of a hit
        float value = 0.0f;   ///< felt chance less the cost of waiting
    };
    /// The alignments of the shooter's arrow with each other clock's centre (and, for a
    /// planner of bounces, its images in the standing walls) from `fromFrame` on, within one
    /// turn; `reachable` keeps only those that reach their clock as aimed.
    std::vector<Alignment> alignments(const RouteSolver::Board& board, int fromFrame,
                                      bool reachable) const;
    float lognormal(float median, float sigma);
    float normal(float sd);

    BoardReader reader_;
    engine::Random random_;
    Skill skill_;
    Record record_;
    int pressIn_ = -1;
    double lookFrom_ = -1.0;  ///< game time before which it does not choose
    double sightAt_ = 0.0;    ///< game time the current shooting clock came into sight
    bool firstLookDone_ = false;
    engine::Vec2 lastShooter_{1e9f, 1e9f};
    bool blind_ = false;  ///< firing blindly from here on
};
