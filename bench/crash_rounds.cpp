// Rounds of SIGKILL at a random moment: of a writer of preferences (every set it reported must
// be in the store after), and of a rewriter of the level file (the file must be one whole
// version, and the next rewrite must leave no temporary beside it). Prints the counts; exits 1
// when any is not 0. Usage: bench_crash_rounds [ROUNDS] (default 50).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "engine/io/Resources.h"
#include "engine/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 3000;

/// Forks `work(fd)`, which reports int indexes on the pipe; kills it with SIGKILL once index
/// `killAt` is read. Returns the last index reported (-1: none).
template <class Work>
int runAndKill(int killAt, Work work) {
    int fds[2];
    if (pipe(fds) != 0) std::exit(2);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        try {
            work(fds[1]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "writer: %s\n", e.what());
            _exit(2);
        }
        _exit(0);
    }
    close(fds[1]);
    int last = -1, index = 0;
    bool killed = false;
    while (read(fds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index)) {
        last = index;
        if (!killed && index >= killAt) {
            kill(child, SIGKILL);
            killed = true;
        }
    }
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return last;
}

void report(int fd, int index) {
    if (write(fd, &index, sizeof index) != static_cast<ssize_t>(sizeof index)) _exit(3);
}

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Reported sets missing from the store after the writer was killed.
int lostWrites(const fs::path& dir, int killAt) {
    const std::string path = engine::Prefs::pathIn(dir.string());
    const int last = runAndKill(killAt, [&](int fd) {
        auto prefs = engine::Prefs::open(path);
        for (int i = 0; i < kKeys; ++i) {
            prefs->setInt("key." + std::to_string(i), i);
            report(fd, i);
        }
    });
    auto prefs = engine::Prefs::open(path);
    int lost = 0;
    for (int i = 0; i <= last; ++i)
        if (prefs->getInt("key." + std::to_string(i), -1) != i) ++lost;
    return lost;
}

/// 1 when the level file is neither version after the kill; `stale` counts temporaries left
/// after the next rewrite.
int tornFile(const fs::path& dir, int killAt, const std::string (&versions)[2], int& stale) {
    const std::string path = (dir / "LevelsData.json").string();
    engine::Resources::writeAtomic(path, versions[0]);
    runAndKill(killAt, [&](int fd) {
        for (int i = 1; i < 1000; ++i) {
            engine::Resources::writeAtomic(path, versions[i % 2]);
            report(fd, i);
        }
    });
    const std::string after = bytesOf(path);
    const int torn = after == versions[0] || after == versions[1] ? 0 : 1;
    engine::Resources::writeAtomic(path, after);
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(".LevelsData.json.tmp-", 0) == 0) ++stale;
    return torn;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
    std::mt19937 random(std::random_device{}());
    const fs::path root =
        fs::temp_directory_path() / ("tickshot-crash-" + std::to_string(getpid()));
    // The shipped level file and a shorter one: a torn file cannot pass for either.
    std::string shipped =
        bytesOf(fs::path(TICKSHOT_SOURCE_DIR) / "Assets/_Zendrival/Resources/LevelsData.json");
    const std::string versions[2] = {shipped, shipped.substr(0, shipped.size() / 2)};

    int lost = 0, torn = 0, stale = 0;
    for (int round = 0; round < rounds; ++round) {
        const fs::path dir = root / std::to_string(round);
        fs::create_directories(dir);
        lost += lostWrites(dir, std::uniform_int_distribution<int>(0, kKeys * 8 / 10)(random));
        torn += tornFile(dir, std::uniform_int_distribution<int>(1, 30)(random), versions, stale);
    }
    fs::remove_all(root);
    std::printf("%d rounds: %d lost writes, %d torn files, %d stale temporaries\n", rounds, lost,
                torn, stale);
    return lost == 0 && torn == 0 && stale == 0 ? 0 : 1;
}
