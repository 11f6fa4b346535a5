/*
 * Checks which links UrlOpener accepts and how it hands them to the program that opens them. In
 * the fixture's tests a recording launcher takes the place of the real one, so a refused link
 * leaves launches empty and an accepted one adds a single argument list. The last test uses the
 * real launcher with a script found through PATH.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/Log.h"
#include "engine/platform/UrlOpener.h"
#include "tests/testkit/ServicesTestSupport.h"

namespace {

using engine::UrlOpener;
using services_test::EnvGuard;
using services_test::putFile;
using services_test::TempDir;

/// Records launches instead of starting anything; quiets the log's refusals.
class UrlOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        opener.setLauncher([this](const std::vector<std::string>& argv) {
            launches.push_back(argv);
            // Read at the time of the call, so a test can switch to a failing launcher after SetUp
            // has run.
            return launcherResult;
        });
        engine::Log::shared().setSink([](engine::LogLevel, const std::string&) {});
    }
    // The log is shared by the whole process, and a test may have given it a sink that refers to
    // its own locals, so the sink is dropped before the next test can log.
    void TearDown() override { engine::Log::shared().setSink(nullptr); }
    UrlOpener opener;
    std::vector<std::vector<std::string>> launches;
    bool launcherResult = true;
};

TEST_F(UrlOpenerTest, RefusesEverythingButWebAndMailLinks) {
    const char* refused[] = {
        "file:///etc/passwd",
        "FILE:///etc/passwd",
        "javascript:alert(1)",
        "",
        "/usr/bin/xcalc",
        "-http://example.org",
        "--help",
        "ftp://example.org/file",
        "http:/example.org",
        "https://",
        "http:///etc/passwd",
        "mailto:",
        "https://example.org/\nrm -rf ~",
        "https://example.org/\x7f",
        "ht tp://example.org",
    };
    // Both ways in must agree: the static check and open itself, which has to refuse before it
    // reaches the launcher.
    for (const char* url : refused) {
        EXPECT_FALSE(UrlOpener::isAllowed(url)) << url;
        EXPECT_FALSE(opener.open(url)) << url;
    }
    EXPECT_TRUE(launches.empty());
}

// A refused link is outside text: its line in the log is one line with no escape sequence.
TEST_F(UrlOpenerTest, TheRefusalLogShowsControlCharactersAsEscapes) {
    std::vector<std::string> lines;
    engine::Log::shared().setSink(
        [&](engine::LogLevel, const std::string& line) { lines.push_back(line); },
        engine::Log::Mode::Terminal);
    // The expected text has a backslash and a letter or hex code where the link has a control
    // byte, so the newline cannot start a forged "warning:" line.
    EXPECT_FALSE(opener.open("https://example.org/\nwarning: \x1b[2Jgone\r\x7f"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'https://example.org/\\nwarning: \\x1b[2Jgone\\r\\x7f'"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    EXPECT_EQ(lines[0].find("\x1b[2J"), std::string::npos);
}

TEST_F(UrlOpenerTest, LinkIsPassedAsExactlyOneArgument) {
    // Spaces, quotes and shell signs after the scheme are allowed and must arrive byte for byte;
    // the scheme may be in capitals.
    const std::string urls[] = {
        "https://example.org/a b?q=\"quoted\"&r='single'; echo pwned $(id) `id` | cat",
        "HTTP://Example.org",
        "http://example.org:8080/path#frag",
        "mailto:someone@example.org?subject=hi there&body=\"x\"",
    };
    for (const std::string& url : urls) {
        launches.clear();
        EXPECT_TRUE(opener.open(url)) << url;
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", url}));
    }
    launcherResult = false;
    // The link is allowed, so this false comes from the launcher and is passed on by open.
    EXPECT_FALSE(opener.open("https://example.org"));
}

TEST(UrlOpenerLaunch, RealLauncherExecsWithoutAShell) {
    TempDir dir;
    std::string fifo = dir / "args";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A stand-in opener on PATH that reports its arguments through the fifo.
    std::string script = dir / "xdg-open";
    // The script writes the number of arguments, a newline and then the first argument. A link
    // split at its spaces would give a count above 1.
    putFile(script, "#!/bin/sh\n{ printf '%s\\n' \"$#\"; printf '%s' \"$1\"; } > '" + fifo + "'\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    EnvGuard path("PATH", dir.path());

    const std::string url =
        "https://example.org/a b?x=\"1\"&y='2';$(touch " + (dir / "pwned") + ")`touch x`";
    ASSERT_TRUE(UrlOpener::launchDetached({"xdg-open", url}));
    // Opening the fifo waits for the stand-in to open it: no timing involved.
    std::string received = services_test::fileBytes(fifo);
    EXPECT_EQ(received, "1\n" + url);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

    // This folder was never created, so there is no program to run, and launchDetached must report
    // that to its caller although the launch is detached.
    EnvGuard empty("PATH", (dir / "empty").c_str());
    EXPECT_FALSE(UrlOpener::launchDetached({"xdg-open", url}));
}

}  // namespace
