#include <gtest/gtest.h>

#include <vector>

#include "engine/io/Resources.h"
#include "engine/platform/Log.h"
#include "tests/testkit/ServicesTestSupport.h"

namespace {

using engine::Log;
using engine::LogLevel;
using services_test::fileBytes;
using services_test::TempDir;

TEST(Log, TagsBecomeAnsiOnATerminalAndStayLiteralInPlainMode) {
    struct Case {
        const char* message;
        const char* terminal;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"<b>bold</b> rest", "\x1b[1mbold\x1b[0m rest"},
        {"<i>slanted</i>", "\x1b[3mslanted\x1b[0m"},
        {"<color=red>red</color>", "\x1b[31mred\x1b[0m"},
        {"<COLOR=Yellow>y</Color>", "\x1b[33my\x1b[0m"},
        {"<color=orange>o</color>", "\x1b[38;2;255;165;0mo\x1b[0m"},
        {"<color=#FF8000>hex</color>", "\x1b[38;2;255;128;0mhex\x1b[0m"},
        {"<color=#ff800080>alpha</color>", "\x1b[38;2;255;128;0malpha\x1b[0m"},
        {"<color=\"lime\">quoted</color>", "\x1b[38;2;0;255;0mquoted\x1b[0m"},
        // Black and white would vanish on one ground or the other: the terminal's own colour.
        {"<color=black>k</color>", "\x1b[39mk\x1b[0m"},
        {"<color=white>w</color>", "\x1b[39mw\x1b[0m"},
        // The level NONE's empty colour name: no colour, and no tag left over.
        {"<color=><b>1.00) Saver:</b> </color> hi", "\x1b[1m1.00) Saver:\x1b[0m  hi"},
        // Closing an inner tag restores the outer style.
        {"<b>a<color=red>b</color>c</b>", "\x1b[1ma\x1b[31mb\x1b[0m\x1b[1mc\x1b[0m"},
        {"<b>a<color=blue>b</b>c</color>", "\x1b[1ma\x1b[34mb\x1b[0m\x1b[34mc\x1b[0m"},
        // An unclosed tag is reset at the end of the line.
        {"<b>open", "\x1b[1mopen\x1b[0m"},
        {"<size=30>big</size> text", "big text"},
        // Not tags: kept as text.
        {"a < b > c", "a < b > c"},
        {"<unknown>x</unknown>", "<unknown>x</unknown>"},
        {"<color=nosuch>x</color>", "<color=nosuch>x</color>"},
        {"<color=#12345>x</color>", "<color=#12345>x</color>"},
        {"</b>stray", "</b>stray"},
        {"<b", "<b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Log::render(c.message, Log::Mode::Terminal), c.terminal) << c.message;
        EXPECT_EQ(Log::render(c.message, Log::Mode::Plain), c.message);
    }
}

TEST(Log, TagsAreTakenOutWhereNoTerminalShowsThem) {
    struct Case {
        const char* message;
        const char* stripped;
    };
    const Case cases[] = {
        {"<color=><b>1.00) Saver:</b> </color> hi", "1.00) Saver:  hi"},
        {"<color=Green><b>START: </b></color>0.000) K", "START: 0.000) K"},
        {"<b>a<color=#ff8000>b</color>c</b> <size=3>d</size>", "abc d"},
        {"a < b > c <unknown>x</unknown> <color=nosuch>y</color>",
         "a < b > c <unknown>x</unknown> <color=nosuch>y</color>"},
        {"</b>stray <b", "</b>stray <b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Log::render(c.message, Log::Mode::Stripped), c.stripped) << c.message;
}

TEST(Log, SinkGetsLinesInItsModeAboveTheMinimumLevel) {
    Log log;
    std::vector<std::pair<LogLevel, std::string>> lines;
    auto sink = [&](LogLevel level, const std::string& line) { lines.emplace_back(level, line); };

    log.setSink(sink, Log::Mode::Plain);
    // Debug lies below the minimum level a new log starts with, so two of the three calls arrive.
    log.debug("hidden");
    log.info("<b>hello</b>");
    log.error("<color=red>broken</color>");
    ASSERT_EQ(lines.size(), 2u);
    // Info lines carry no prefix; the other levels put their name in front.
    EXPECT_EQ(lines[0], std::make_pair(LogLevel::Info, std::string("<b>hello</b>")));
    EXPECT_EQ(lines[1],
              std::make_pair(LogLevel::Error, std::string("error: <color=red>broken</color>")));

    lines.clear();
    log.setSink(sink, Log::Mode::Terminal);
    log.setMinimumLevel(LogLevel::Debug);
    log.debug("d");
    log.warning("<b>w</b>");
    ASSERT_EQ(lines.size(), 2u);
    // The prefix has its own style and is reset before the message begins, so its look does not
    // run on into the text.
    EXPECT_EQ(lines[0].second, "\x1b[2mdebug: \x1b[0md");
    EXPECT_EQ(lines[1].second, "\x1b[1;33mwarning: \x1b[0m\x1b[1mw\x1b[0m");

    lines.clear();
    log.setMinimumLevel(LogLevel::Error);
    log.warning("dropped");
    EXPECT_TRUE(lines.empty());
}

// A log file is read by people and grep: its lines carry the words, not the markup (text that
// only looks like a tag stays).
TEST(Log, TheFileHasItsTagsTakenOut) {
    TempDir dir;
    std::string path = dir / "run.log";
    {
        Log log;
        log.setSink([](LogLevel, const std::string&) {}, Log::Mode::Terminal);
        log.openFile(path);
        log.info("<color=green>saved</color> level <b>3</b>");
        log.warning("<i>slow</i> <size=20>big</size> <color=#ff000080>x</color>");
        log.info("<color=>plain</color> a<b and 2 < 3");
        log.closeFile();
        log.info("after close");
    }
    EXPECT_EQ(fileBytes(path), "saved level 3\nwarning: slow big x\nplain a<b and 2 < 3\n");
    Log log;
    EXPECT_THROW(log.openFile(dir / "no/such/dir.log"), engine::FileError);
}

// Outside text in any line (a name, a path, a value read from a file) can neither break the
// line nor reach the terminal as an escape sequence; UTF-8 text stays as it is.
TEST(Log, EveryLineEscapesControlsAndBytesThatAreNotUtf8) {
    struct Case {
        std::string message, line;
    };
    const Case cases[] = {
        {"two\nlines\r\ttab", "two\\nlines\\r\\ttab"},
        {"\x1b[2Jcleared \x07", "\\x1b[2Jcleared \\x07"},
        {"del \x7f nul " + std::string(1, '\0'), "del \\x7f nul \\x00"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x95\x90", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x95\x90"},
        {"C1 \xc2\x9b"
         "31m",
         "C1 \\xc2\\x9b31m"},
        {"stray \xff \x80 cut \xe2\x82", "stray \\xff \\x80 cut \\xe2\\x82"},
        {"overlong \xc0\xaf surrogate \xed\xa0\x80 past \xf4\x90\x80\x80",
         "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80 past \\xf4\\x90\\x80\\x80"},
        {"already \\x1b escaped", "already \\x1b escaped"},
    };
    for (Log::Mode mode : {Log::Mode::Plain, Log::Mode::Terminal}) {
        Log log;
        std::vector<std::string> lines;
        log.setSink([&](LogLevel, const std::string& line) { lines.push_back(line); }, mode);
        for (const Case& c : cases) {
            log.info(c.message);
            EXPECT_EQ(lines.back(), c.line);
            EXPECT_EQ(Log::escapeControls(c.line), c.line) << "escaping twice changes nothing";
        }
    }
}

}  // namespace
