// The level checker on broken files: each fault is named by its record and byte, the levels
// it concerns fail, and the rest are still checked.

#include <gtest/gtest.h>

#include <functional>

#include "engine/io/Resources.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "tools/LevelChecker.h"

namespace {

// The first records of the shipped file, in the writer's compact form (no ";\n").
std::vector<std::string> shippedRecords(size_t count) {
    // Reads the level file from the source tree, so these tests run on real levels and depend on
    // the first few keeping their numbers, 1 upwards, and their order.
    const LevelPieces pieces = LevelFile::split(engine::Resources::readText(
        std::string(TICKSHOT_SOURCE_DIR) + "/" + LevelManager::DATA_PATH));
    std::vector<std::string> records;
    // The last piece is left out, being what follows the last ';' and not a record. Writing the
    // bound as i + 1 also keeps an empty list from wrapping below zero. A file with too few
    // records gives a shorter result, so callers that index far into it assert the size first.
    for (size_t i = 0; i < count && i + 1 < pieces.size(); ++i)
        records.emplace_back(LevelFile::trim(pieces[i]));
    return records;
}

// Ends each record with exactly two bytes, ';' and a newline. startOf() and the offsets worked out
// in the tests count on those two bytes, so the three must change together.
std::string fileOf(const std::vector<std::string>& records) {
    std::string text;
    for (const std::string& r : records) text += r + ";\n";
    return text;
}

// Byte at which record `index` (0-based) starts in fileOf(records).
size_t startOf(const std::vector<std::string>& records, size_t index) {
    size_t at = 0;
    // The 2 stands for the ";\n" that fileOf() adds. With records of 100 and 120 bytes, index 2
    // starts at 102 + 122 = 224.
    for (size_t i = 0; i < index; ++i) at += records[i].size() + 2;
    return at;
}

// Fails the test when `from` is absent, so a change in the record format cannot turn a damage step
// into a silent no-op. The assertion leaves only this helper: the caller carries on with the text
// unchanged. It also needs a void return type, which is why the text is edited in place.
void replaceFirst(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Matches the opening brace and the trailing comma along with the number, so only the record's own
// leading key can fit, and 1 is not found at the front of 12. The record must be in the compact
// form, with levelNumber as its first key.
std::string renumbered(const std::string& record, int from, int to) {
    std::string r = record;
    replaceFirst(r, "{\"levelNumber\":" + std::to_string(from) + ",",
                 "{\"levelNumber\":" + std::to_string(to) + ",");
    return r;
}

// A plain substring search within single lines: an expected text may be any fragment of a message,
// but may not span two of them.
bool mentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Puts each line on a row of its own for a failure message; an empty list adds nothing.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& line : lines) s += "\n  " + line;
    return s;
}

// One way to break a good file. `damage` edits the records in place, and `expected` is called
// afterwards with the edited records, because the byte offsets it quotes depend on their new
// lengths.
struct FileCase {
    const char* name;
    std::function<void(std::vector<std::string>&)> damage;
    /// Texts the file's faults must hold (given the damaged records).
    std::function<std::vector<std::string>(const std::vector<std::string>&)> expected;
    // Compared as a whole vector, so the numbers must be in ascending order and complete.
    std::vector<int> failing;
};

TEST(LevelChecker, NamesEachFaultOfTheFileByRecordAndByte) {
    const std::vector<FileCase> cases{
        {"a typo in a record",
         [](std::vector<std::string>& r) {
             // Drops one letter from the literal. The level number comes earlier in the record and
             // can still be read, so the fault can name level 2.
             replaceFirst(r[1], "\"isShootingClock\":true", "\"isShootingClock\":tru");
         },
         [](const std::vector<std::string>&) {
             // Only the text before the byte number is asked for; where a syntax fault's byte must
             // lie is tested separately below.
             return std::vector<std::string>{"record 2 at byte ", "(level 2)"};
         },
         {2}},
        {"a duplicate number",
         [](std::vector<std::string>& r) { r[3] = renumbered(r[3], 4, 3); },
         [](const std::vector<std::string>& r) {
             // Renumbering 4 to 3 makes two faults: 3 is there twice and 4 not at all. Both
             // numbers therefore fail, though only one record was touched.
             return std::vector<std::string>{
                 "record 4 at byte " + std::to_string(startOf(r, 3)) + ": level 3 again",
                 "level 4 is missing"};
         },
         {3, 4}},
        {"a gap",
         [](std::vector<std::string>& r) { r[3] = renumbered(r[3], 4, 6); },
         [](const std::vector<std::string>& r) {
             // Five records mean the numbers 1 to 5 are expected, so a 6 is out of range and
             // leaves 4 without a record. Both count as failing.
             return std::vector<std::string>{"record 4 at byte " + std::to_string(startOf(r, 3)) +
                                                 ": level number 6 is outside 1..5",
                                             "level 4 is missing"};
         },
         {4, 6}},
        {"a record cut short",
         [](std::vector<std::string>& r) { r[2] = r[2].substr(0, r[2].size() / 2); },
         [](const std::vector<std::string>&) {
             // The first half of the record still holds its number, and fileOf() still closes it
             // with ';', so the damage stays within record 3 and level 4 is unaffected.
             return std::vector<std::string>{"record 3 at byte ", "(level 3)"};
         },
         {3}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, so that one case's damage does not carry over into the next.
        // The size is asserted before the damage, which indexes up to r[3].
        std::vector<std::string> records = shippedRecords(5);
        ASSERT_EQ(records.size(), 5u);
        c.damage(records);
        LevelChecker::Options options;
        // Without play the report rests on reading and checking the data alone, which keeps the
        // cases quick and independent of the bot.
        options.play = false;
        const LevelChecker::Report report = LevelChecker::check(fileOf(records), options);
        EXPECT_FALSE(report.ok());
        for (const std::string& text : c.expected(records))
            EXPECT_TRUE(mentions(report.fileProblems, text))
                << "no \"" << text << "\" among" << joined(report.fileProblems);
        EXPECT_EQ(report.failingLevels(), c.failing);
    }
}

// Faults the reader cannot see by itself: what lies outside the records, and bytes no text has.
// Offsets are of the file on disk, its byte-order mark counted.
TEST(LevelChecker, NamesTextOutsideTheRecordsAndNulBytesByRecordAndByte) {
    const std::vector<std::string> r = shippedRecords(3);
    ASSERT_EQ(r.size(), 3u);
    const std::string two = fileOf({r[0], r[1]});
    // Built from a count and a character because a "\0" literal would convert to an empty string,
    // the conversion stopping at the first NUL.
    const std::string nul(1, '\0');
    // In the compact form the record opens with {"levelNumber": which is 15 bytes, so the number
    // starts at byte 15 of the record.
    const size_t value = r[1].find(':') + 1;  // where level 2's number starts
    struct Case {
        const char* name;
        std::string file;
        std::string expected;
        std::vector<int> failing;
    };
    // Records are counted by their ';'. A NUL straight after r[0] comes before any ';' and so
    // belongs to record 1, while one after the last ';' falls to a record 4 that has no level. In
    // the byte-order mark case the '!' sits in front of the number itself, so the message gives no
    // "(level 2)", yet level 2 is still the one at fault. Its offset is 3 for the mark, then
    // record 1 with its two closing bytes, then 15.
    const std::vector<Case> cases{
        {"a last record without its ';'",
         two + r[2] + "\n",
         "record 3 at byte " + std::to_string(two.size()) +
             " (level 3): text after the last ';' is not a record",
         {3}},
        {"an empty file", "", "record 1 at byte 0: no records: the file is empty", {}},
        {"only whitespace",
         " \r\n\t\n",
         "record 1 at byte 0: no records: the file is only whitespace",
         {}},
        {"a NUL after a record",
         r[0] + nul + "garbage{{{;\n" + fileOf({r[1], r[2]}),
         "record 1 at byte " + std::to_string(r[0].size()) + " (level 1): a NUL byte",
         {1}},
        {"a NUL inside a record",
         fileOf({r[0], r[1].substr(0, 20) + nul + r[1].substr(20), r[2]}),
         "record 2 at byte " + std::to_string(r[0].size() + 2 + 20) + " (level 2): a NUL byte",
         {2}},
        {"a NUL after the last record",
         fileOf(r) + nul,
         "record 4 at byte " + std::to_string(fileOf(r).size()) + ": text after the last ';'",
         {}},
        {"a byte-order mark before a typo",
         "\xEF\xBB\xBF" + fileOf({r[0], r[1].substr(0, value) + "!" + r[1].substr(value), r[2]}),
         "record 2 at byte " + std::to_string(3 + r[0].size() + 2 + value) + ": ",
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelChecker::Options options;
        options.play = false;
        const LevelChecker::Report report = LevelChecker::check(c.file, options);
        // The report must fail even where no level can be blamed, as with an empty file, whose
        // list of faulty numbers is empty.
        EXPECT_FALSE(report.ok());
        EXPECT_TRUE(mentions(report.fileProblems, c.expected))
            << "no \"" << c.expected << "\" among" << joined(report.fileProblems);
        EXPECT_EQ(report.faultyNumbers, c.failing);
    }
}

// Input no author makes, told at once and in a few lines: a megabyte of empty records, and a
// level of more clocks than the field holds (never played, whatever the time limit).
TEST(LevelChecker, TellsEmptyRecordsByRunsAndAnOverfullLevelByItsCount) {
    const std::vector<std::string> r = shippedRecords(2);
    LevelChecker::Options options;
    options.play = false;
    {
        SCOPED_TRACE("a megabyte of ';'");
        // 1 << 20 is 1048576 separators with nothing between them, so as many empty records.
        const LevelChecker::Report report = LevelChecker::check(std::string(1 << 20, ';'), options);
        EXPECT_EQ(report.records, size_t{1} << 20);
        // Compares the whole list: a run of faults is folded into one line, and exactly two lines
        // may come out of a million records.
        EXPECT_EQ(report.fileProblems,
                  (std::vector<std::string>{
                      "records 1 to 1048576 from byte 0: empty records (nothing before their ';')",
                      "levels 1 to 1048576 are missing: no record has these numbers"}));
        // The folding is only in the text. Every number from 1 to 1048576 lacks a record and is
        // still counted as failing.
        EXPECT_EQ(report.failingLevels().size(), size_t{1} << 20);
    }
    {
        SCOPED_TRACE("an empty record between two levels");
        // The blank record starts right after the first ';', so its byte is r[0].size() + 1 and
        // not the + 2 of startOf(), which also steps over the newline. It counts as a record too:
        // three records call for levels 1 to 3, hence the missing level 3 checked below.
        const std::string file = r[0] + ";\n \n;" + r[1] + ";\n";
        const LevelChecker::Report report = LevelChecker::check(file, options);
        EXPECT_TRUE(mentions(report.fileProblems, "record 2 at byte " +
                                                      std::to_string(r[0].size() + 1) +
                                                      ": an empty record (nothing before its ';')"))
            << joined(report.fileProblems);
        EXPECT_TRUE(mentions(report.fileProblems, "level 3 is missing"))
            << joined(report.fileProblems);
    }
    {
        SCOPED_TRACE("more clocks than the field holds");
        LevelData level = LevelFile::readRecord(r[1]);
        const ClockData clock = level.listClockData.back();
        // Adds copies until the count is one past the limit, the smallest number that must be
        // refused.
        while (level.listClockData.size() <= LevelChecker::kMaxClocks)
            level.listClockData.push_back(clock);
        // Play stays on here, unlike in the blocks above, since the point is that the overfull
        // level is skipped while its neighbour is played.
        LevelChecker::Options play;
        play.maxSeconds = 1.0;
        const LevelChecker::Report report =
            LevelChecker::check(fileOf({r[0], LevelFile::writeRecord(level)}), play);
        ASSERT_EQ(report.levels.size(), 2u);
        EXPECT_TRUE(report.levels[0].played);
        EXPECT_FALSE(report.levels[1].played);
        EXPECT_TRUE(mentions(report.levels[1].problems,
                             "has " + std::to_string(LevelChecker::kMaxClocks + 1) +
                                 " clocks; the field holds at most " +
                                 std::to_string(LevelChecker::kMaxClocks) + " without overlap"))
            << joined(report.levels[1].problems);
        // Looks at the last failing number only. Level 1 has a single second to be solved in, and
        // whether it manages is left open.
        EXPECT_EQ(report.failingLevels().back(), 2);
    }
}

TEST(LevelChecker, PutsTheByteOfASyntaxFaultInsideItsRecord) {
    std::vector<std::string> records = shippedRecords(3);
    replaceFirst(records[1], "\"position\":{", "\"position\":{{");
    LevelChecker::Options options;
    options.play = false;
    const LevelChecker::Report report = LevelChecker::check(fileOf(records), options);
    // Exactly one line: a record that cannot be read is not reported a second time as a missing
    // level.
    ASSERT_EQ(report.fileProblems.size(), 1u);
    const std::string& line = report.fileProblems[0];
    // rfind with position 0 tests whether the line starts with this text. The prefix is 17
    // characters long, which is the offset used to cut out the number next; stoul then stops at
    // the first character that is not a digit.
    ASSERT_EQ(line.rfind("record 2 at byte ", 0), 0u) << line;
    const size_t byte = std::stoul(line.substr(17));
    // The range is half open: from the first byte of record 2 up to, but not including, the first
    // byte of record 3.
    EXPECT_GE(byte, startOf(records, 1));
    EXPECT_LT(byte, startOf(records, 2));
    // The records around it are still read and checked.
    ASSERT_EQ(report.levels.size(), 2u);
    // The unreadable record leaves no entry, so positions in `levels` do not follow record
    // numbers: index 1 holds level 3.
    EXPECT_EQ(report.levels[0].level.levelNumber, 1);
    EXPECT_EQ(report.levels[1].level.levelNumber, 3);
}

// These levels are well-formed records with bad contents. Their faults therefore belong in the
// level's own problems, and the file's list must stay empty.
TEST(LevelChecker, FailsLevelsThatBreakTheStoresRulesOrTheField) {
    struct Case {
        const char* name;
        std::function<void(LevelData&)> damage;
        const char* expected;
    };
    // The cases rely on level 2 listing its shooting clock first: setting the flag on index 1
    // makes two shooters, and clearing it on index 0 leaves none.
    const std::vector<Case> cases{
        {"two shooting clocks", [](LevelData& l) { l.listClockData[1].isShootingClock = true; },
         "2 shooting clocks"},
        {"no shooting clock", [](LevelData& l) { l.listClockData[0].isShootingClock = false; },
         "0 shooting clocks"},
        {"one clock", [](LevelData& l) { l.listClockData.resize(1); }, "at least 2"},
        {"overlapping clocks",
         [](LevelData& l) {
             // Messages count clocks from 1, so the clock at index 0, which this one is moved
             // onto, is "clock 1".
             l.listClockData[1].position = l.listClockData[0].position + engine::Vec2{0.3f, 0.0f};
         },
         "overlaps clock 1"},
        {"a clock below the miss line",
         [](LevelData& l) {
             l.listClockData[1].position = {0.0f, -4.5f};
         },
         "outside the field"},
        {"no star time", [](LevelData& l) { l.getStarTime = 0.0f; }, "runs no countdown"},
    };
    const std::vector<std::string> records = shippedRecords(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed again for each case, so the level carries one fault at a time.
        LevelData level = LevelFile::readRecord(records[1]);
        c.damage(level);
        LevelChecker::Options options;
        options.play = false;
        const LevelChecker::Report report =
            LevelChecker::check(fileOf({records[0], LevelFile::writeRecord(level)}), options);
        EXPECT_TRUE(report.fileProblems.empty()) << joined(report.fileProblems);
        ASSERT_EQ(report.levels.size(), 2u);
        EXPECT_TRUE(report.levels[0].ok());
        EXPECT_TRUE(mentions(report.levels[1].problems, c.expected))
            << joined(report.levels[1].problems);
        EXPECT_TRUE(mentions(report.levels[1].problems,
                             "record 2 at byte " + std::to_string(records[0].size() + 2) + ": "))
            << joined(report.levels[1].problems);
        EXPECT_EQ(report.failingLevels(), std::vector<int>{2});
    }

    // A clock too small to see is a value no record holds: the reader refuses it, naming the
    // level and the key.
    LevelData level = LevelFile::readRecord(records[1]);
    std::string small = LevelFile::writeRecord(level);
    const std::string scale = "\"scale\":{\"x\":";
    // rfind picks the last scale in the text, the last clock's, which is why the expected key has
    // the index size() - 1.
    const size_t at = small.rfind(scale) + scale.size();
    // Replaces the digits up to the next comma, the x value alone. As a float 1e-45 is still above
    // zero, so a mere test for a positive scale would let it through; the lower bound of 0.1 is
    // what refuses it.
    small.replace(at, small.find(',', at) - at, "1e-45");
    LevelChecker::Options options;
    options.play = false;
    const LevelChecker::Report report = LevelChecker::check(fileOf({records[0], small}), options);
    EXPECT_TRUE(mentions(report.fileProblems, "record 2 at byte " +
                                                  std::to_string(records[0].size() + 2) +
                                                  " (level 2): level 2: key \"listClockData[" +
                                                  std::to_string(level.listClockData.size() - 1) +
                                                  "].scale.x\": 1e-45 is out of range (0.1 to 2)"))
        << joined(report.fileProblems);
    EXPECT_EQ(report.failingLevels(), std::vector<int>{2});
}

TEST(LevelChecker, FailsAStarTimeBelowTheRoute) {
    const std::vector<std::string> records = shippedRecords(3);
    LevelData level = LevelFile::readRecord(records[1]);
    // One second is less than the bot's route through this level takes, as the check on run.time
    // confirms.
    level.getStarTime = 1.0f;
    const LevelChecker::Report report = LevelChecker::check(
        fileOf({records[0], LevelFile::writeRecord(level), records[2]}), LevelChecker::Options{});
    ASSERT_EQ(report.levels.size(), 3u);
    const LevelChecker::LevelReport& two = report.levels[1];
    // The run itself succeeds. The level fails only because its star cannot be earned in the time
    // the route needs.
    EXPECT_EQ(two.run.outcome, LevelRun::Outcome::Solved);
    EXPECT_GT(two.run.time, 1.0);
    EXPECT_FALSE(two.run.star);
    EXPECT_TRUE(mentions(two.problems, "below the route time")) << joined(two.problems);
    EXPECT_EQ(report.failingLevels(), std::vector<int>{2});
    EXPECT_NE(two.describe().find("level 2: solved in "), std::string::npos) << two.describe();
}

TEST(LevelChecker, PlaysEveryLevelAsOneThePlayerHasOpened) {
    // The check's store is fresh: a level past the first played as practice would tell each its
    // player notice.
    testing::internal::CaptureStderr();
    // Runs with standard error captured; the capture has to be closed by GetCapturedStderr()
    // before the text can be examined.
    const LevelChecker::Report report =
        LevelChecker::check(fileOf(shippedRecords(3)), LevelChecker::Options{});
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(report.failingLevels().empty());
    EXPECT_EQ(told.find("practice"), std::string::npos) << told;
}

TEST(LevelChecker, FailsALevelTheBotCannotFinish) {
    // The shooting arrow stands still, upright, and no clock is above it.
    LevelData level;
    level.levelNumber = 1;
    level.getStarTime = 10.0f;
    ClockData shooter;
    shooter.isShootingClock = true;
    shooter.position = {-1.5f, 2.0f};
    shooter.scale = {0.6f, 0.6f};
    // Copied for the scale, then stripped of its shooting flag; otherwise the level would be
    // faulted for two shooters. It stands lower and to the right, out of the upright arrow's path.
    ClockData other = shooter;
    other.isShootingClock = false;
    other.arrowRotatingSpeed = 90.0f;
    other.position = {1.5f, -2.0f};
    level.listClockData = {shooter, other};
    LevelChecker::Options options;
    // The level has no solution, so this limit is what ends the run, with TimedOut as the outcome.
    options.maxSeconds = 3.0;
    const LevelChecker::Report report =
        LevelChecker::check(LevelFile::writeRecord(level) + ";\n", options);
    ASSERT_EQ(report.levels.size(), 1u);
    EXPECT_EQ(report.levels[0].run.outcome, LevelRun::Outcome::TimedOut);
    // The bot holds its fire while nothing is in line, so the list is empty and not full of
    // misses.
    EXPECT_TRUE(report.levels[0].run.shots.empty());
    EXPECT_TRUE(mentions(report.levels[0].problems, "not solvable"));
    EXPECT_EQ(report.failingLevels(), std::vector<int>{1});
}

TEST(LevelChecker, RecordsTheRouteShotByShot) {
    const std::vector<std::string> records = shippedRecords(2);
    const LevelData two = LevelFile::readRecord(records[1]);
    const LevelChecker::Report report = LevelChecker::check(fileOf(records), {});
    ASSERT_EQ(report.levels.size(), 2u);
    const LevelRun::Result& run = report.levels[1].run;
    ASSERT_EQ(run.outcome, LevelRun::Outcome::Solved);
    // Every clock but the one shooting last is fired from once, from where it stands; each
    // shot lands on a clock of the level, and the next shot leaves from there.
    ASSERT_EQ(run.shots.size() + 1, two.listClockData.size());
    EXPECT_EQ(run.shots[0].from, two.listClockData[0].position);
    for (size_t i = 0; i < run.shots.size(); ++i) {
        const LevelRun::Shot& s = run.shots[i];
        EXPECT_TRUE(s.hit);
        bool known = false;
        // Positions are compared exactly, without tolerance: a shot must record the clock's stored
        // position, not the point where the arrow touched it.
        for (const ClockData& c : two.listClockData) known = known || c.position == s.to;
        EXPECT_TRUE(known) << "shot " << i;
        if (i > 0) {
            EXPECT_EQ(s.from, run.shots[i - 1].to);
            // Shots do not overlap in time: the next one leaves strictly after the previous hit.
            EXPECT_GT(s.t, run.shots[i - 1].hitT);
        }
        EXPECT_GE(s.hitT, s.t);
    }
    // The route time ends with the last hit; nothing that follows the solution is counted.
    EXPECT_DOUBLE_EQ(run.time, run.shots.back().hitT);
    // The same level plays the same way every time.
    const LevelChecker::Report again = LevelChecker::check(fileOf(records), {});
    // The sizes are asserted equal before the loop indexes both lists. The times are then compared
    // exactly, so any dependence on chance or on the wall clock would show.
    ASSERT_EQ(again.levels[1].run.shots.size(), run.shots.size());
    for (size_t i = 0; i < run.shots.size(); ++i)
        EXPECT_EQ(again.levels[1].run.shots[i].t, run.shots[i].t);
}

}  // namespace

namespace {

TEST(LevelChecker, FailsNearCopiesWhateverTheirClockKinds) {
    const std::vector<std::string> records = shippedRecords(6);
    const LevelData base = LevelFile::readRecord(records[5]);
    // Four clocks keep index 1 valid and leave a real board after one clock is taken away.
    ASSERT_GE(base.listClockData.size(), 4u);
    // Returns a copy of the base level with its clocks shifted sideways by the same amount, so
    // their layout among themselves is unchanged.
    auto moved = [&](float dx) {
        LevelData l = base;
        for (ClockData& c : l.listClockData) c.position.x += dx;
        return l;
    };
    LevelData kinds = base;
    for (ClockData& c : kinds.listClockData)
        if (!c.isShootingClock) c.clockType = ClockType::SPEED_DOWN;
    LevelData more = base;  // three more clocks: too different in number to compare
    for (int i = 0; i < 3; ++i) more.listClockData.push_back(base.listClockData[1]);
    LevelData fewer = base;  // one clock less: compared
    fewer.listClockData.pop_back();
    struct Case {
        const char* name;
        LevelData other;
        bool copy;
    };
    // The two shifts bracket the limit: 0.1 is still a copy, 0.3 no longer. Kinds do not matter,
    // and one clock of difference in number is tolerated where three are not.
    const std::vector<Case> cases{{"other kinds", kinds, true},
                                  {"0.1 aside", moved(0.1f), true},
                                  {"0.3 aside", moved(0.3f), false},
                                  {"3 clocks more", more, false},
                                  {"1 clock less", fewer, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LevelChecker::nearCopies(base, c.other), c.copy)
            << LevelChecker::boardDistance(base, c.other);
        // The answer must not depend on which of the two levels comes first, even when their clock
        // counts differ.
        EXPECT_EQ(LevelChecker::nearCopies(c.other, base), c.copy);
    }
    // A common shift of 0.3 measures 0.3 whatever the number of clocks. The distance is thus not a
    // sum, which would reach at least 1.2 with four clocks.
    EXPECT_NEAR(LevelChecker::boardDistance(base, moved(0.3f)), 0.3, 1e-5);

    // In a file, the later of the two fails, and the fault names both.
    LevelData copy = kinds;
    // 7 continues the numbers 1 to 6, so no gap or duplicate adds a fault of its own.
    copy.levelNumber = 7;
    std::vector<std::string> file = records;
    file.push_back(LevelFile::writeRecord(copy));
    LevelChecker::Options options;
    options.play = false;
    const LevelChecker::Report report = LevelChecker::check(fileOf(file), options);
    EXPECT_TRUE(mentions(report.fileProblems, "levels 6 and 7 are near copies"))
        << joined(report.fileProblems);
    // Level 6 is named in the fault but does not fail.
    EXPECT_EQ(report.failingLevels(), std::vector<int>{7});
}

}  // namespace
