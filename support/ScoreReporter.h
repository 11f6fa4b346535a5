#pragma once
// The local leaderboard: the best endless scores of this player, with their dates.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Prefs;
}

namespace Brenvik {

/// In place of an online leaderboard, keeps the `kEntries` best scores reported under
/// `leaderboardName` in the preference store (key "BRENVIK_LEADERBOARD_" + name), best first,
/// each with its local date. A game reports under its own key; a later report of the same game
/// (after a retry of the last shot) replaces its entry when higher. Nothing while `disable`.
class ScoreReporter : public engine::Component {
  public:
    static constexpr size_t kEntries = 10;
    static constexpr const char* PPK_PREFIX = "BRENVIK_LEADERBOARD_";

    struct Entry {
        int score = 0;
        std::string date;  ///< local date, "2026-12-23"
        int64_t game = 0;  ///< the reporting game's key
        bool operator==(const Entry&) const = default;
    };

    bool disable = false;
    std::string leaderboardName = "Score";

    void ReportScore(int score, int64_t game);
    /// The stored entries, best first. Pieces that do not read as entries are left out, each with
    /// a line on the log naming the key and the piece.
    std::vector<Entry> Leaderboard() const;

    /// The stored entries of a leaderboard; `damaged`, when given, receives the pieces that are
    /// no entries (each with its ';'), which a report keeps after the entries rather than lose.
    static std::vector<Entry> read(const engine::Prefs& prefs, const std::string& name,
                                   std::string* damaged = nullptr);
    /// The stored text of the entries: "score,date,game;" each.
    static std::string format(const std::vector<Entry>& entries);
};

}  // namespace Brenvik
