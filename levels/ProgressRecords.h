#pragma once
// Readers of the quest progress lists in the preference store.

#include <string>
#include <vector>

namespace engine {
class Prefs;
}

/// Answers whether a level is in the solved list ("LevelSolved") or the starred list
/// ("LevelHasStar"). A list is decimal level numbers each followed by ';' ("1;2;3;"). An item
/// that is not a number (the store edited by hand) is skipped, reported on the log once per
/// distinct stored text, and never rewritten here.
class ProgressRecords {
  public:
    static bool IsTheLevelSolved(const engine::Prefs& prefs, int levelNumber);
    static bool IsTheLevelHasStar(const engine::Prefs& prefs, int levelNumber);
    /// The numbers of the list stored under `key`, in order (items that are not numbers left out).
    static std::vector<int> ListItems(const engine::Prefs& prefs, const std::string& key);
    /// Whether the list stored under `key` holds `levelNumber`.
    static bool ListHolds(const engine::Prefs& prefs, const std::string& key, int levelNumber);
};
