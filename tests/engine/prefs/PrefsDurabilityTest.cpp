// A writer killed at a random moment loses nothing it reported as set.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <random>
#include <string>

#include "engine/io/Resources.h"
#include "engine/prefs/Prefs.h"
#include "tests/testkit/ServicesTestSupport.h"

namespace {

using engine::Prefs;
using services_test::fileBytes;
using services_test::TempDir;

constexpr int kKeys = 10000;

std::string keyOf(int i) { return "key." + std::to_string(i); }

// The three kinds in turn, so each kind's write path is covered.
void setValue(Prefs& prefs, int i) {
    switch (i % 3) {
        case 0:
            prefs.setInt(keyOf(i), i * 7 - 3);
            break;
        case 1:
            prefs.setFloat(keyOf(i), static_cast<float>(i) / 8.0f);
            break;
        default:
            prefs.setString(keyOf(i), "value " + std::to_string(i));
            break;
    }
}

void expectValue(const Prefs& prefs, int i) {
    switch (i % 3) {
        case 0:
            EXPECT_EQ(prefs.getInt(keyOf(i), -1), i * 7 - 3) << keyOf(i);
            break;
        case 1:
            EXPECT_EQ(prefs.getFloat(keyOf(i), -1.0f), static_cast<float>(i) / 8.0f) << keyOf(i);
            break;
        default:
            EXPECT_EQ(prefs.getString(keyOf(i)), "value " + std::to_string(i)) << keyOf(i);
            break;
    }
}

/// Forks a child that runs `work(reportFd)`; it writes int indexes to the pipe. The parent
/// kills it with SIGKILL once it has read index `killAt`, then drains the pipe. Returns the
/// last index the child reported, or -1.
template <class Work>
int runAndKill(int killAt, Work work) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return -1;
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        int code = 0;
        try {
            work(fds[1]);
        } catch (const std::exception& e) {
            fprintf(stderr, "child: %s\n", e.what());
            code = 2;
        }
        _exit(code);
    }
    close(fds[1]);
    int last = -1;
    int index = 0;
    bool killed = false;
    while (read(fds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index)) {
        last = index;
        if (!killed && index >= killAt) {
            kill(child, SIGKILL);
            killed = true;
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Killed as planned, or (if the machine stalled the parent) finished cleanly; never failed.
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    return last;
}

void report(int fd, int index) {
    // A pipe write of a few bytes is atomic: the parent never reads half an index.
    if (write(fd, &index, sizeof index) != static_cast<ssize_t>(sizeof index)) _exit(3);
}

TEST(PrefsDurability, KilledWriterLosesNoReportedSet) {
    unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int killAt = std::uniform_int_distribution<int>(0, kKeys * 8 / 10)(random);

    TempDir dir;
    std::string path = Prefs::pathIn(dir.path());
    int last = runAndKill(killAt, [&](int fd) {
        auto prefs = Prefs::open(path);
        for (int i = 0; i < kKeys; ++i) {
            setValue(*prefs, i);
            report(fd, i);
        }
    });
    ASSERT_GE(last, killAt);

    std::unique_ptr<Prefs> prefs;
    ASSERT_NO_THROW(prefs = Prefs::open(path));  // open runs quick_check
    for (int i = 0; i <= last; ++i) expectValue(*prefs, i);
    // The set after the last report may have committed; none after it can have started.
    for (int i = last + 2; i < kKeys; ++i) ASSERT_FALSE(prefs->hasKey(keyOf(i))) << keyOf(i);
}

TEST(FileDurability, KilledRewriterLeavesOneWholeVersion) {
    unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int killAt = std::uniform_int_distribution<int>(1, 12)(random);

    // Different sizes, so a torn or truncated file cannot pass for either version.
    const std::string versions[] = {std::string(300000, 'a'), std::string(200000, 'b')};
    TempDir dir;
    std::string path = dir / "LevelsData.json";
    engine::Resources::writeAtomic(path, versions[0]);
    runAndKill(killAt, [&](int fd) {
        for (int i = 1; i < 1000; ++i) {
            engine::Resources::writeAtomic(path, versions[i % 2]);
            report(fd, i);
        }
    });
    std::string after = fileBytes(path);
    EXPECT_TRUE(after == versions[0] || after == versions[1]) << "size " << after.size();
}

}  // namespace
