#pragma once
// The quest progress lists in the preference store: their keys, reading and writing.

#include <string>
#include <vector>

#include "gameplay/QuestProgress.h"

namespace engine {
class Prefs;
class Runtime;
}  // namespace engine

/// The solved list ("LevelSolved"), the starred list ("LevelHasStar") and the highest solved
/// level ("MaxLevelSolved"). A list is decimal level numbers each followed by ';' ("1;2;3;"). An
/// item that is not a number (the store edited by hand) is skipped, reported on the log once per
/// distinct stored text, and never rewritten here.
class ProgressRecords : public QuestProgress {
  public:
    // Preference keys of the progress records.
    static constexpr const char* LEVEL_SOLVED = "LevelSolved";
    static constexpr const char* LEVEL_HAS_STAR = "LevelHasStar";
    static constexpr const char* MAX_LEVEL_SOLVED = "MaxLevelSolved";

    /// Sets the records as the runtime's QuestProgress unless it has one.
    static void install(engine::Runtime& runtime);

    static bool IsTheLevelSolved(const engine::Prefs& prefs, int levelNumber);
    static bool IsTheLevelHasStar(const engine::Prefs& prefs, int levelNumber);
    /// Solved, or the one after the highest solved level.
    static bool IsTheLevelOpen(const engine::Prefs& prefs, int levelNumber);
    /// The numbers of the list stored under `key`, in order (items that are not numbers left out).
    static std::vector<int> ListItems(const engine::Prefs& prefs, const std::string& key);
    /// Whether the list stored under `key` holds `levelNumber`.
    static bool ListHolds(const engine::Prefs& prefs, const std::string& key, int levelNumber);
    /// Adds `levelNumber` to the list under the key when absent; for "LevelSolved" also stores
    /// the highest solved level (at least 1). True when the number was added.
    static bool CheckAndSaveLevel(engine::Prefs& prefs, const std::string& playerPrefsKey,
                                  int levelNumber);

    /// The solved list first, then the starred list when `withStar`.
    bool SaveLevelResult(engine::Prefs& prefs, int levelNumber, bool withStar) override;
    bool IsOpen(const engine::Prefs& prefs, int levelNumber) const override {
        return IsTheLevelOpen(prefs, levelNumber);
    }
    bool IsSolved(const engine::Prefs& prefs, int levelNumber) const override {
        return IsTheLevelSolved(prefs, levelNumber);
    }
};
