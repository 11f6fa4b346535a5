#pragma once
// Checks a level file: every record readable, numbers 1..N once each, every level playable.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LevelRun.h"
#include "gameplay/GameArt.h"
#include "gameplay/LevelData.h"

/// Reads the text of a level file record by record and plays each level in a fresh run with
/// the route solver's bot, which fires only shots it is sure of, straight or off standing
/// walls. A level passes when its record is well formed, the bot completes it, and its star
/// time is at least the time the bot took (and the bot's play earned the star), so the star
/// can be earned. A file passes when every level passes and the numbers are exactly 1..N, N
/// being the number of records. A level needs a bounce when no route of straight shots makes
/// its star time and a route with a bounce does.
class LevelChecker {
  public:
    struct Options {
        uint64_t seed = 1;
        /// Game time after which an unfinished level counts as not solvable.
        double maxSeconds = 180.0;
        /// False: check the records only (no play).
        bool play = true;
        /// Also measure each level's suggested star time (StarTimeRule: twenty plays more).
        bool suggestStarTimes = false;
    };

    /// One record that reads as a level.
    struct LevelReport {
        size_t record = 0;      ///< 1-based, in file order
        size_t byteOffset = 0;  ///< where the record starts in the text
        LevelData level;
        bool played = false;
        LevelRun::Result run;
        bool needsBounce = false;
        bool bankShot = false;
        /// The star time StarTimeRule suggests (0: not measured, or no route).
        float suggestedStarTime = 0.0f;
        /// Why the level fails; empty when it passes.
        std::vector<std::string> problems;

        bool ok() const { return problems.empty(); }
        /// "level 7: solved in 9.45 s, 6 shots, star time 14 (ok): (t=0.32 ...) ..."
        std::string describe() const;
        nlohmann::ordered_json toJson() const;
    };

    struct Report {
        size_t records = 0;
        /// Faults of the file as a whole: unreadable records, duplicate, missing and
        /// out-of-range numbers, each naming its record and byte offset.
        std::vector<std::string> fileProblems;
        /// Level numbers these faults concern (a missing level, a duplicated one, an unreadable
        /// record whose number could be made out).
        std::vector<int> faultyNumbers;
        /// Every record that reads as a level, in file order.
        std::vector<LevelReport> levels;

        bool ok() const;
        /// Every level number that fails (sorted, once each).
        std::vector<int> failingLevels() const;
        nlohmann::ordered_json toJson() const;
    };

    /// The smallest scale of a clock a player can see and hit.
    static constexpr float kMinScale = 0.1f;
    /// More clocks than the field can hold without overlap: even at the smallest scale each
    /// clock covers a square of side r*sqrt(2) of the field grown by its radius r on every
    /// side, and no two squares meet. A level with more fails on its count alone; it is not
    /// played, nor checked pair by pair (a record of a million clocks is told at once).
    static constexpr size_t kMaxClocks = static_cast<size_t>(
        (2.0f * GameArt::kViewRight + GameArt::kClockSize * kMinScale) *
        (GameArt::kViewTop - GameArt::kMissLineY + GameArt::kClockSize * kMinScale) /
        (2.0f * (GameArt::kClockSize * 0.5f * kMinScale) *
         (GameArt::kClockSize * 0.5f * kMinScale)));

    /// Checks the bytes of a level file as they are on disk; a leading byte-order mark is
    /// skipped and counted in the byte offsets. Text after the last ';', an empty file and a
    /// NUL byte are faults of the file.
    static Report check(const std::string& file, const Options& options);
    /// The well-formedness rules of one level beyond its record syntax: at least 2 clocks,
    /// exactly one shooting clock, a positive star time, at most kMaxClocks, every clock at a
    /// scale of kMinScale at least, inside the field and overlapping no other. Returns the
    /// faults found.
    static std::vector<std::string> layoutProblems(const LevelData& level);
    /// How far apart two boards are: the distance from each clock to the nearest clock of the
    /// other level, averaged over the clocks of both (kinds, speeds and sizes aside).
    static double boardDistance(const LevelData& a, const LevelData& b);
    /// The board seen in a mirror: every x turned to -x.
    static LevelData mirrored(const LevelData& level);
    /// Two levels whose clock counts differ by this much or less are near copies when their
    /// boards, or one board and the other's mirror image, lie less than kNearCopyDistance apart
    /// (half a clock across).
    static constexpr int kNearCopyCountGap = 2;
    static constexpr double kNearCopyDistance = 0.25;
    static bool nearCopies(const LevelData& a, const LevelData& b);
    /// A bank shot: the quickest route the solver finds holds exactly one shot off a wall,
    /// with one bounce, and no route of straight shots comes within kBankMargin of it.
    static constexpr double kBankMargin = 2.5;
    static bool bankShot(const LevelData& level);
    /// The play part of a level's report: its outcome and whether its star can be earned.
    static std::vector<std::string> playProblems(const LevelData& level,
                                                 const LevelRun::Result& run);
};
