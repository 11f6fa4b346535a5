#pragma once
// The best plays kept with the progress: per level the fastest and the fastest starred solve,
// and the best endless game.

#include <optional>
#include <string>
#include <vector>

#include "levels/Replay.h"

namespace engine {
class Prefs;
}

/// Replays in the preference store, one per kind and level (each a few hundred bytes of JSON
/// text under its own key): "ReplayFastest.N", "ReplayStar.N" and "ReplayEndless". A better
/// play replaces the one kept; a kept one that no longer reads, or was made with another level
/// record or version, gives way to any new one.
class ReplayStore {
  public:
    enum class Kind { Fastest, Star, Endless };

    static std::string key(Kind kind, int level);
    /// Keeps `replay` where it beats what is kept; the kinds it took.
    static std::vector<Kind> offer(engine::Prefs& prefs, const Replay& replay);
    /// The replay kept; none when there is none. Throws ReplayError for one that does not read.
    static std::optional<Replay> load(const engine::Prefs& prefs, Kind kind, int level);
    /// The best replay of a level to watch: the starred one, else the fastest.
    static std::optional<Replay> best(const engine::Prefs& prefs, int level);
};
