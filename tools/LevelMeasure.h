#pragma once
// How people fare on a set of levels: the player models' plays, level by level.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gameplay/LevelData.h"

/// Plays every level with the novice, average and expert player models (and, on levels with a
/// wall clock, a player that fires blindly once the walls have risen), `plays` times each on seeds
/// firstSeed, firstSeed + 1, ..., in the star-time rule's harness, and counts the plays that
/// solve the level and those that earn its star (solved before its star time).
class LevelMeasure {
  public:
    struct Options {
        int plays = 24;
        uint64_t firstSeed = 1001;  ///< apart from the rule's own seeds 1..20
        int threads = 1;
    };
    struct Figures {
        int plays = 0;
        int solved = 0;
        int stars = 0;
        double solvedShare() const { return plays > 0 ? double(solved) / plays : 0.0; }
        double starShare() const { return solved > 0 ? double(stars) / solved : 0.0; }
    };
    enum Player { kNovice, kAverage, kExpert, kBlind, kPlayers };
    struct Level {
        int number = 0;
        bool hasWall = false;
        Figures of[kPlayers];
    };

    static std::vector<Level> measure(const std::vector<LevelData>& levels, const Options& options);
    static const char* nameOf(int player);
    /// Per level and per band of ten: solved and star shares of each player.
    static std::string table(const std::vector<Level>& levels);
    static nlohmann::ordered_json toJson(const std::vector<Level>& levels);
};
