#include "levels/ProgressRecords.h"

#include <charconv>
#include <map>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/prefs/Prefs.h"
#include "levels/LevelFile.h"

namespace {

/// A level number in decimal, with optional surrounding whitespace and sign.
bool parseItem(std::string_view item, int& value) {
    item = LevelFile::trim(item);
    if (!item.empty() && item.front() == '+') item.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    return !item.empty() && ec == std::errc() && ptr == item.data() + item.size();
}

/// Reports the first bad item of a stored list, once for each text stored under the key.
void reportBadItem(const std::string& key, const std::string& stored, size_t index,
                   std::string_view item) {
    static std::map<std::string, std::string> reported;
    auto it = reported.find(key);
    if (it != reported.end() && it->second == stored) return;
    reported[key] = stored;
    std::string shown(item.substr(0, 40));
    if (item.size() > 40) shown += "...";
    engine::Log::shared().warning("PROGRESS: " + key + ": item " + std::to_string(index + 1) +
                                  " (\"" + engine::Log::escapeControls(shown) +
                                  "\") is not a level number; skipped");
}

}  // namespace

std::vector<int> ProgressRecords::ListItems(const engine::Prefs& prefs, const std::string& key) {
    const std::string stored = prefs.getString(key, "");
    const LevelPieces pieces = LevelFile::split(stored);
    std::vector<int> items;
    bool reported = false;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        int value = 0;
        if (!parseItem(pieces[i], value)) {
            if (!reported) reportBadItem(key, stored, i, pieces[i]);
            reported = true;
            continue;
        }
        items.push_back(value);
    }
    return items;
}

bool ProgressRecords::ListHolds(const engine::Prefs& prefs, const std::string& key,
                                int levelNumber) {
    for (int value : ListItems(prefs, key))
        if (value == levelNumber) return true;
    return false;
}

bool ProgressRecords::IsTheLevelSolved(const engine::Prefs& prefs, int levelNumber) {
    return ListHolds(prefs, LEVEL_SOLVED, levelNumber);
}

bool ProgressRecords::IsTheLevelHasStar(const engine::Prefs& prefs, int levelNumber) {
    return ListHolds(prefs, LEVEL_HAS_STAR, levelNumber);
}

bool ProgressRecords::IsTheLevelOpen(const engine::Prefs& prefs, int levelNumber) {
    // The level grid's rule (it reads the maximum once for all its buttons). Not max + 1: a
    // stored maximum may be INT_MAX.
    return IsTheLevelSolved(prefs, levelNumber) ||
           levelNumber - 1 == prefs.getInt(MAX_LEVEL_SOLVED, 0);
}

bool ProgressRecords::CheckAndSaveLevel(engine::Prefs& prefs, const std::string& playerPrefsKey,
                                        int levelNumber) {
    // The same reading of the list as the level grid's, so both agree on what is recorded.
    const bool found = ListHolds(prefs, playerPrefsKey, levelNumber);
    if (!found) {
        std::string stored = prefs.getString(playerPrefsKey, "");
        // A damaged list without its final ';' would fuse its tail with the new number.
        if (!stored.empty() && stored.back() != ';') stored += ';';
        prefs.setString(playerPrefsKey, stored + std::to_string(levelNumber) + ";");
    }
    if (playerPrefsKey == LEVEL_SOLVED) {
        int max = 1;
        for (int number : ListItems(prefs, playerPrefsKey))
            if (number > max) max = number;
        prefs.setInt(MAX_LEVEL_SOLVED, max);
    }
    return !found;
}

bool ProgressRecords::SaveLevelResult(engine::Prefs& prefs, int levelNumber, bool withStar) {
    CheckAndSaveLevel(prefs, LEVEL_SOLVED, levelNumber);
    return withStar && CheckAndSaveLevel(prefs, LEVEL_HAS_STAR, levelNumber);
}

void ProgressRecords::install(engine::Runtime& runtime) {
    if (!runtime.services().find<QuestProgress>())
        runtime.services().set<QuestProgress>(std::make_shared<ProgressRecords>());
}
