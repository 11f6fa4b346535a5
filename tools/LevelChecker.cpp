/*
 * Checks level files in stages, each adding lines of text to a report. The text is split at its
 * ';' marks, and each piece is parsed, numbered and tested for layout; then come missing numbers
 * and near copies, and last, if asked, a bot's play of each level. Faults of the file go to
 * fileProblems with their numbers in faultyNumbers, while faults of one level stay in that level's
 * own problems. A verdict is never stored: ok() and failingLevels() work it out from those lists,
 * and describe() and toJson() print it.
 */
#include "LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "StarTimeRule.h"
#include "gameplay/GameArt.h"
#include "levels/LevelFile.h"
#include "levels/LevelFileError.h"
#include "levels/ShortNumber.h"
#include "tools/RouteSolver.h"

namespace {

std::string point(engine::Vec2 p) { return "(" + shortNumber(p.x) + "," + shortNumber(p.y) + ")"; }

std::string at(size_t record, size_t byte) {
    return "record " + std::to_string(record) + " at byte " + std::to_string(byte);
}

// The level number a broken record names, when it can be made out: the first
// "levelNumber": <integer> in the piece.
std::optional<int> numberNamedIn(std::string_view piece) {
    // The quotes belong to the key, so a longer name that merely contains levelNumber does not
    // match.
    const std::string_view key = "\"levelNumber\"";
    size_t i = piece.find(key);
    if (i == std::string_view::npos) return std::nullopt;
    i += key.size();
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
    if (i >= piece.size() || piece[i] != ':') return std::nullopt;
    ++i;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
    size_t start = i;
    if (i < piece.size() && piece[i] == '-') ++i;
    // The digits are counted from after the sign, so a lone '-' gives no number. At most nine are
    // read: even -999999999 fits an int, and std::stoi below cannot throw for overflow on a broken
    // record.
    size_t digits = i;
    while (i < piece.size() && i - digits < 9 && piece[i] >= '0' && piece[i] <= '9') ++i;
    if (i == digits) return std::nullopt;
    return std::stoi(std::string(piece.substr(start, i - start)));
}

// Half the drawn size along the longer axis, so a stretched clock counts as a circle around its
// larger extent. The sign of a scale does not matter here; layoutProblems tests that separately.
float radiusOf(const ClockData& c) {
    return GameArt::kClockSize * 0.5f * std::max(std::fabs(c.scale.x), std::fabs(c.scale.y));
}

// Rounds to thousandths and divides in double: 1.23456 becomes 1235 / 1000.0 = 1.235. Dividing in
// float and widening afterwards would put long tails of digits into the JSON.
nlohmann::ordered_json pointJson(engine::Vec2 p) {
    return nlohmann::ordered_json::array(
        {std::round(p.x * 1000.0f) / 1000.0, std::round(p.y * 1000.0f) / 1000.0});
}

}  // namespace

// Gathers the faults rather than stopping at the first, so one pass tells an editor everything;
// only too many clocks cuts it short. The lines carry no record or offset, which check() puts in
// front.
std::vector<std::string> LevelChecker::layoutProblems(const LevelData& level) {
    std::vector<std::string> problems;
    const auto& clocks = level.listClockData;
    if (clocks.size() < 2)
        problems.push_back("has " + std::to_string(clocks.size()) +
                           " clock(s); a level needs at least 2");
    const auto shooting = std::count_if(clocks.begin(), clocks.end(),
                                        [](const ClockData& c) { return c.isShootingClock; });
    if (shooting != 1)
        problems.push_back("has " + std::to_string(shooting) +
                           " shooting clocks; a level needs exactly 1");
    // Written as a negated comparison so that a NaN star time fails too.
    if (!(level.getStarTime > 0.0f))
        problems.push_back("star time " + shortNumber(level.getStarTime) +
                           " runs no countdown; it must be above 0");
    if (clocks.size() > kMaxClocks) {
        problems.push_back("has " + std::to_string(clocks.size()) +
                           " clocks; the field holds at most " + std::to_string(kMaxClocks) +
                           " without overlap");
        // Returns before the pair loop below, whose work grows with the square of the clock count.
        return problems;
    }
    for (size_t i = 0; i < clocks.size(); ++i) {
        const ClockData& c = clocks[i];
        const std::string name = "clock " + std::to_string(i + 1) + " at " + point(c.position);
        // Both axes must reach the minimum by their signed value, so a negative scale fails, and
        // the negated form catches NaN as well.
        if (!(c.scale.x >= kMinScale) || !(c.scale.y >= kMinScale)) {
            char scale[64];
            // %g keeps a tiny scale readable: 0.00001 prints as 1e-05 and not as a rounded zero.
            std::snprintf(scale, sizeof scale, "(%g,%g)", static_cast<double>(c.scale.x),
                          static_cast<double>(c.scale.y));
            problems.push_back(name + " has scale " + scale + "; it cannot be seen or hit (a " +
                               "scale is at least " + shortNumber(kMinScale) + ")");
        }
        // Tests the clock's centre, not its rim. A centre exactly on the right or left limit
        // passes, while one exactly on the top or the miss line fails.
        if (std::fabs(c.position.x) > GameArt::kViewRight || c.position.y >= GameArt::kViewTop ||
            c.position.y <= GameArt::kMissLineY)
            problems.push_back(name + " stands outside the field");
        // Looking only at earlier clocks meets each pair once and never compares a clock with
        // itself. The comparison is strict, so clocks that just touch are accepted.
        for (size_t j = 0; j < i; ++j) {
            const ClockData& o = clocks[j];
            if ((c.position - o.position).length() < radiusOf(c) + radiusOf(o))
                problems.push_back(name + " overlaps clock " + std::to_string(j + 1) + " at " +
                                   point(o.position));
        }
    }
    return problems;
}

// Sums the nearest distances in both directions, which makes the result the same whichever board
// comes first. With clocks at (0,0) and (3,0) against a single one at (0,0), the sums are 0 + 3
// and 0, over three clocks: 1. Several clocks may share one nearest neighbour, so boards of
// different sizes compare too.
double LevelChecker::boardDistance(const LevelData& a, const LevelData& b) {
    const auto& ca = a.listClockData;
    const auto& cb = b.listClockData;
    // Without this an empty board would divide zero by zero or add up infinities. Two empty boards
    // count as equal, and one empty board as far from any other.
    if (ca.empty() || cb.empty()) return ca.empty() && cb.empty() ? 0.0 : 1e9;
    auto nearestSum = [](const std::vector<ClockData>& from, const std::vector<ClockData>& to) {
        double sum = 0.0;
        for (const ClockData& c : from) {
            float best = std::numeric_limits<float>::infinity();
            for (const ClockData& o : to) best = std::min(best, (c.position - o.position).length());
            sum += best;
        }
        return sum;
    };
    return (nearestSum(ca, cb) + nearestSum(cb, ca)) / static_cast<double>(ca.size() + cb.size());
}

// Solves the board twice: first with bounces, then with straight shots only and a deadline set
// from the first result. The level qualifies when the second search finds nothing.
bool LevelChecker::bankShot(const LevelData& level) {
    const RouteSolver::Board board = RouteSolver::Board::fromLevel(level);
    RouteSolver::Options options;
    options.deadline = 60.0;
    const RouteSolver::Route bounced = RouteSolver::solve(board, options);
    if (!bounced.found) return false;
    int bounces = 0;
    for (const RouteSolver::Shot& s : bounced.shots) bounces += s.bounces;
    // The sum over all shots must be one, so a route with two single bounces, or one shot with a
    // double bounce, does not qualify.
    if (bounces != 1) return false;
    options.bounces = false;
    // The deadline moves with the bounced route: if that took 8 s, a straight route found within 8
    // + 2.5 = 10.5 s denies the bank shot.
    options.deadline = bounced.time + kBankMargin;
    return !RouteSolver::solve(board, options).found;
}

// Works on a copy and turns only the clock positions; everything else in the level stays as it
// was, so the result serves to compare boards rather than to play them.
LevelData LevelChecker::mirrored(const LevelData& level) {
    LevelData m = level;
    for (ClockData& c : m.listClockData) c.position.x = -c.position.x;
    return m;
}

bool LevelChecker::nearCopies(const LevelData& a, const LevelData& b) {
    // The sizes are made signed before subtracting, since 3 - 5 in size_t would wrap to a huge
    // number.
    const long gap =
        static_cast<long>(a.listClockData.size()) - static_cast<long>(b.listClockData.size());
    // The cheap count test comes first and spares most unlike pairs the distance sums. Mirroring
    // one board is enough, because mirroring both leaves the distances unchanged.
    return std::labs(gap) <= kNearCopyCountGap &&
           (boardDistance(a, b) < kNearCopyDistance ||
            boardDistance(a, mirrored(b)) < kNearCopyDistance);
}

std::vector<std::string> LevelChecker::playProblems(const LevelData& level,
                                                    const LevelRun::Result& run) {
    std::vector<std::string> problems;
    const std::string after =
        std::to_string(run.shots.size()) + (run.shots.size() == 1 ? " shot" : " shots");
    switch (run.outcome) {
        case LevelRun::Outcome::Solved:
            // A star time equal to the route time passes. The star flag is looked at only when the
            // time suffices, so a level gets one of these two lines, not both.
            if (level.getStarTime < run.time)
                problems.push_back("star time " + shortNumber(level.getStarTime) +
                                   " is below the route time " + shortNumber(run.time) +
                                   ": the star cannot be earned");
            else if (!run.star)
                problems.push_back("the route of " + shortNumber(run.time) +
                                   " s did not earn the star");
            break;
        case LevelRun::Outcome::Lost:
            problems.push_back("not solvable: a bullet left the view at " + shortNumber(run.time) +
                               " s after " + after);
            break;
        case LevelRun::Outcome::TimedOut:
            problems.push_back("not solvable: still playing after " + shortNumber(run.time) +
                               " s and " + after);
            break;
        case LevelRun::Outcome::NotStarted:
            problems.push_back("did not start: the quest start found no readable record");
            break;
    }
    return problems;
}

// The order of the stages matters: the missing numbers need every record seen first, the near
// copies need the levels still in file order, and the sort by number comes last.
LevelChecker::Report LevelChecker::check(const std::string& file, const Options& options) {
    Report report;
    // Offsets count the byte-order mark, so that they are of the file as it is on disk.
    const size_t bom = file.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const std::string_view text = std::string_view(file).substr(bom);
    const LevelPieces pieces = LevelFile::split(std::string(text));
    report.records = LevelFile::recordCount(pieces);
    const int n = static_cast<int>(report.records);

    std::map<int, size_t> firstRecordOf;  // level number -> index in report.levels
    std::set<int> accounted;              // numbers some record names, readable or not
    // Empty records are told by runs, so that a file of a million ';' is a line, not a million
    // parse errors.
    size_t emptyFrom = 0, emptyCount = 0, emptyByte = 0;
    // Writes the pending run of empty records, if there is one, and resets the count. It must be
    // called whenever a run ends, or the run would merge with the next one.
    auto tellEmpty = [&] {
        if (emptyCount == 0) return;
        report.fileProblems.push_back(
            emptyCount == 1
                ? at(emptyFrom, emptyByte) + ": an empty record (nothing before its ';')"
                : "records " + std::to_string(emptyFrom) + " to " +
                      std::to_string(emptyFrom + emptyCount - 1) + " from byte " +
                      std::to_string(emptyByte) + ": empty records (nothing before their ';')");
        emptyCount = 0;
    };
    size_t offset = bom;
    // The offset advances in the loop header, so each continue below still moves it on. The extra
    // 1 is the ';' that the split took away: a 10-byte piece starting at byte 3 puts the next at 3
    // + 10 + 1 = 14.
    for (size_t i = 0; i + 1 < pieces.size(); offset += pieces[i].size() + 1, ++i) {
        const size_t record = i + 1;
        size_t start = offset;
        const size_t first = pieces[i].find_first_not_of(" \t\r\n\v\f");
        if (first == std::string_view::npos) {
            // Only the first empty record of a run sets where the run starts; the later ones just
            // raise the count.
            if (emptyCount++ == 0) {
                emptyFrom = record;
                emptyByte = offset;
            }
            continue;
        }
        // Told before this record is handled, so the lines keep the order of the file.
        tellEmpty();
        start += first;
        LevelReport level;
        level.record = record;
        level.byteOffset = start;
        try {
            level.level = LevelFile::readRecord(pieces[i], record, offset);
        } catch (const LevelFileError& e) {
            std::string line = e.what();
            if (std::optional<int> named = numberNamedIn(pieces[i])) {
                // The line is rebuilt from the error's parts to fit the level number in. Marking
                // the number as accounted for keeps the same level from being told again as
                // missing.
                line = at(e.recordNumber(), e.byteOffset()) + " (level " + std::to_string(*named) +
                       "): " + e.reason();
                accounted.insert(*named);
                report.faultyNumbers.push_back(*named);
            }
            report.fileProblems.push_back(line);
            continue;
        }
        const int number = level.level.levelNumber;
        accounted.insert(number);
        if (number < 1 || number > n) {
            report.fileProblems.push_back(at(record, start) + ": level number " +
                                          std::to_string(number) + " is outside 1.." +
                                          std::to_string(n));
            report.faultyNumbers.push_back(number);
            continue;
        }
        // The first record with a number wins. A later one is reported but not added to
        // report.levels, so it is neither compared nor played.
        if (auto it = firstRecordOf.find(number); it != firstRecordOf.end()) {
            report.fileProblems.push_back(at(record, start) + ": level " + std::to_string(number) +
                                          " again (first at record " +
                                          std::to_string(report.levels[it->second].record) +
                                          "); lookups never reach this one");
            report.faultyNumbers.push_back(number);
            continue;
        }
        for (std::string& p : layoutProblems(level.level))
            level.problems.push_back(at(record, start) + ": " + p);
        // Taken before the push, the size is the index this level is about to get.
        firstRecordOf[number] = report.levels.size();
        report.levels.push_back(std::move(level));
    }
    // A run that reaches the end of the records has no later record to trigger its line.
    tellEmpty();
    // What follows the last ';' is no record: a record that lost its ';' would vanish unseen.
    const std::string_view tail = pieces.back();
    // The loop has left offset at the start of this last piece, so offset + first is the place of
    // the stray text in the file.
    if (size_t first = tail.find_first_not_of(" \t\r\n\v\f"); first != std::string_view::npos) {
        std::string line = at(report.records + 1, offset + first);
        if (std::optional<int> named = numberNamedIn(tail)) {
            line += " (level " + std::to_string(*named) + ")";
            accounted.insert(*named);
            report.faultyNumbers.push_back(*named);
        }
        report.fileProblems.push_back(
            line + ": text after the last ';' is not a record (a record ends with ';')");
    } else if (report.records == 0) {
        report.fileProblems.push_back(at(1, bom) + ": no records: the file is " +
                                      (text.empty() ? "empty" : "only whitespace"));
    }
    // Missing numbers are told by runs too.
    for (int number = 1; number <= n; ++number) {
        if (accounted.count(number)) continue;
        int last = number;
        while (last < n && !accounted.count(last + 1)) ++last;
        report.fileProblems.push_back(
            last == number
                ? "level " + std::to_string(number) + " is missing: no record has this number"
                : "levels " + std::to_string(number) + " to " + std::to_string(last) +
                      " are missing: no record has these numbers");
        for (int k = number; k <= last; ++k) report.faultyNumbers.push_back(k);
        // Skips the run just told. With n = 6 and 1, 2 and 6 accounted for, number 3 finds last =
        // 5, one line names 3 to 5, and the loop goes on at 6.
        number = last;
    }
    // Each pair is met once with b as the later record, and only b's number is marked faulty; the
    // earlier level keeps its standing.
    for (size_t i = 0; i < report.levels.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const LevelData& a = report.levels[j].level;
            const LevelData& b = report.levels[i].level;
            // The count is tested before nearCopies, whose cost is the product of both clock
            // counts.
            if (a.listClockData.size() > kMaxClocks || b.listClockData.size() > kMaxClocks ||
                !nearCopies(a, b))
                continue;
            const double straight = boardDistance(a, b);
            const double mirror = boardDistance(a, mirrored(b));
            report.fileProblems.push_back(
                "levels " + std::to_string(a.levelNumber) + " and " +
                std::to_string(b.levelNumber) + " are near copies: their clocks lie " +
                shortNumber(std::min(straight, mirror)) + " apart on average" +
                (mirror < straight ? ", one board mirrored" : "") + " (" +
                shortNumber(kNearCopyDistance) + " at least)");
            report.faultyNumbers.push_back(b.levelNumber);
        }
    // A number may have been added more than once, for instance by a level that nearly copies two
    // earlier ones. std::unique drops only neighbours, hence the sort before it.
    std::sort(report.faultyNumbers.begin(), report.faultyNumbers.end());
    report.faultyNumbers.erase(
        std::unique(report.faultyNumbers.begin(), report.faultyNumbers.end()),
        report.faultyNumbers.end());

    if (options.play) {
        for (LevelReport& level : report.levels) {
            // Such a level keeps played false, and its layout fault already makes it fail. Levels
            // with other layout faults are still played, so their report can hold both kinds of
            // problem.
            if (level.level.listClockData.size() > kMaxClocks) continue;  // failed on its count
            LevelRun run(pieces, level.level.levelNumber, options.seed);
            level.run = run.play(options.maxSeconds);
            level.played = true;
            level.needsBounce = RouteSolver::prove(level.level).needsBounce;
            level.bankShot = bankShot(level.level);
            if (options.suggestStarTimes)
                level.suggestedStarTime = StarTimeRule::suggest(level.level).starTime;
            for (std::string& p : playProblems(level.level, level.run))
                level.problems.push_back(std::move(p));
        }
    }
    // Safe to reorder only now: firstRecordOf holds indexes into this list, and the near-copy loop
    // relied on file order.
    std::stable_sort(report.levels.begin(), report.levels.end(),
                     [](const LevelReport& a, const LevelReport& b) {
                         return a.level.levelNumber < b.level.levelNumber;
                     });
    return report;
}

bool LevelChecker::Report::ok() const {
    if (!fileProblems.empty()) return false;
    for (const LevelReport& level : levels)
        if (!level.ok()) return false;
    return true;
}

// Joins the numbers with file faults and the levels with problems of their own. A near copy can
// therefore be listed here although its own LevelReport::ok() is true.
std::vector<int> LevelChecker::Report::failingLevels() const {
    std::vector<int> failing = faultyNumbers;
    for (const LevelReport& level : levels)
        if (!level.ok()) failing.push_back(level.level.levelNumber);
    std::sort(failing.begin(), failing.end());
    failing.erase(std::unique(failing.begin(), failing.end()), failing.end());
    return failing;
}

std::string LevelChecker::LevelReport::describe() const {
    std::string line = "level " + std::to_string(level.levelNumber) + ": ";
    const std::string shots =
        std::to_string(run.shots.size()) + (run.shots.size() == 1 ? " shot" : " shots");
    // Without play there is no outcome to show, so the clock count stands in its place.
    if (!played)
        line += std::to_string(level.listClockData.size()) + " clocks";
    else if (run.outcome == LevelRun::Outcome::Solved)
        line += "solved in " + shortNumber(run.time) + " s, " + shots;
    else
        line += std::string(LevelRun::toString(run.outcome)) + " at " + shortNumber(run.time) +
                " s, " + shots;
    line += ", star time " + shortNumber(level.getStarTime);
    if (needsBounce) line += ", needs a bounce";
    if (bankShot) line += ", a bank shot";
    line += ok() ? " (ok)" : " (FAILS)";
    if (played) {
        line += ":";
        for (const LevelRun::Shot& s : run.shots) {
            line += " (t=" + shortNumber(s.t) + " " + point(s.from) + "->";
            if (s.hit) {
                if (s.bounces > 0) line += "wall->";
                line += point(s.to);
                // The kind is named only when it is not the normal one. The leading :: picks the
                // free function for clock types over a toString of a class.
                if (s.type != ClockType::NORMAL) line += std::string(" ") + ::toString(s.type);
            } else {
                line += "miss";
            }
            line += ")";
        }
    }
    for (const std::string& p : problems) line += "\n  " + p;
    return line;
}

nlohmann::ordered_json LevelChecker::LevelReport::toJson() const {
    nlohmann::ordered_json j;
    j["level"] = level.levelNumber;
    j["record"] = record;
    j["byte"] = byteOffset;
    j["clocks"] = level.listClockData.size();
    j["starTime"] = level.getStarTime;
    j["ok"] = ok();
    // These keys exist only for a played level, so a reader must test for them rather than expect
    // false or zero.
    if (played) {
        j["outcome"] = LevelRun::toString(run.outcome);
        j["time"] = std::round(run.time * 1000.0) / 1000.0;
        j["star"] = run.star;
        j["needsBounce"] = needsBounce;
        j["bankShot"] = bankShot;
        if (suggestedStarTime > 0.0f) j["suggestedStarTime"] = suggestedStarTime;
        nlohmann::ordered_json route = nlohmann::ordered_json::array();
        for (const LevelRun::Shot& s : run.shots) {
            nlohmann::ordered_json shot;
            shot["t"] = std::round(s.t * 1000.0) / 1000.0;
            shot["from"] = pointJson(s.from);
            if (s.hit) {
                shot["to"] = pointJson(s.to);
                shot["type"] = ::toString(s.type);
                shot["bounces"] = s.bounces;
            } else {
                // A miss has a null target and no type or bounces key.
                shot["to"] = nullptr;
            }
            route.push_back(shot);
        }
        j["route"] = route;
    }
    j["problems"] = problems;
    return j;
}

// Both ok and failing are worked out afresh from the lists, so they agree with the problems
// written beside them.
nlohmann::ordered_json LevelChecker::Report::toJson() const {
    nlohmann::ordered_json j;
    j["records"] = records;
    j["ok"] = ok();
    j["failing"] = failingLevels();
    j["fileProblems"] = fileProblems;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const LevelReport& level : levels) list.push_back(level.toJson());
    j["levels"] = list;
    return j;
}
