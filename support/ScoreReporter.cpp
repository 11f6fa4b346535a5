/*
 * Turns the stored leaderboard text into entries and back, and merges a reported score into it. A
 * report reads the whole text, raises or adds the entry of its game, sorts, cuts to kEntries and
 * writes one string back. No entries are kept in memory between calls, so a report always works on
 * what the store holds. Pieces that do not parse travel beside the entries.
 */
#include "support/ScoreReporter.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/prefs/Prefs.h"
#include "support/DateTime.h"

namespace Brenvik {

namespace {

template <class T>
bool number(const std::string& text, T& value) {
    // from_chars accepts neither a leading space nor '+', and a number too large for T comes back
    // as an error. The end check refuses trailing characters: "12x" stops at 'x' and fails.
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Tests the shape alone, which is enough to keep ',' and ';' out of the stored date.
bool isDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace

std::vector<ScoreReporter::Entry> ScoreReporter::read(const engine::Prefs& prefs,
                                                      const std::string& name,
                                                      std::string* damaged) {
    const std::string key = PPK_PREFIX + name;
    const std::string text = prefs.getString(key, "");
    std::vector<Entry> entries;
    // Each entry ends in ';': the piece after the last ';' is no entry.
    size_t start = 0;
    for (size_t end = text.find(';'); end != std::string::npos;
         start = end + 1, end = text.find(';', start)) {
        const std::string piece = text.substr(start, end - start);
        // "12,2026-12-23,7" gives a = 2 and b = 13. Without a first comma both are npos, and the
        // test below stops before a substr uses them.
        const size_t a = piece.find(','), b = piece.find(',', a == std::string::npos ? a : a + 1);
        Entry e;
        if (a == std::string::npos || b == std::string::npos ||
            !number(piece.substr(0, a), e.score) ||
            !isDate(e.date = piece.substr(a + 1, b - a - 1)) ||
            !number(piece.substr(b + 1), e.game)) {
            engine::Log::shared().warning("LEADERBOARD: '" + key + "': entry '" +
                                          engine::Log::escapeControls(piece) +
                                          "' is not score,date,game; left out");
            if (damaged) *damaged += piece + ";";
            continue;
        }
        entries.push_back(e);
    }
    return entries;
}

std::string ScoreReporter::format(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& e : entries)
        text += std::to_string(e.score) + "," + e.date + "," + std::to_string(e.game) + ";";
    return text;
}

std::vector<ScoreReporter::Entry> ScoreReporter::Leaderboard() const {
    return read(runtime().prefs(), leaderboardName);
}

void ScoreReporter::ReportScore(int score, int64_t game) {
    if (disable) return;
    std::string damaged;
    std::vector<Entry> entries = read(runtime().prefs(), leaderboardName, &damaged);
    auto same = std::find_if(entries.begin(), entries.end(),
                             [game](const Entry& e) { return e.game == game; });
    if (same != entries.end()) {
        // An equal or lower repeat writes nothing; a raised entry keeps the date of its first
        // report.
        if (same->score >= score) return;
        same->score = score;
    } else {
        entries.push_back(
            {score, DateTime::now(runtime().wallClock()).toString().substr(0, 10), game});
    }
    // Best first; of equal scores the earlier game stays ahead.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.score > b.score; });
    if (entries.size() > kEntries) entries.resize(kEntries);
    // Each damaged piece still carries its ';', so the joined text splits at the same places on
    // the next read.
    runtime().prefs().setString(PPK_PREFIX + leaderboardName, format(entries) + damaged);
}

}  // namespace Brenvik
