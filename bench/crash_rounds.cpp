// Rounds of SIGKILL at a random moment, one writer after another: a writer of preferences (every
// set it reported must be in the store after); a saver of levels (the level file must hold
// whole records only, at least those reported, and no text after its last ';'); an overwriter
// of a level (the file must be one whole version); a writer of level pictures (every picture
// one whole version). After each kill the next write of that kind must leave no temporary of
// the writer that was killed. Prints the counts per writer; exits 1 when any is not 0.
// Usage: bench_crash_rounds [ROUNDS] (default 50).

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
#include <vector>

#include "engine/io/Resources.h"
#include "engine/prefs/Prefs.h"
#include "levels/LevelFile.h"
#include "levels/LevelFileWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 3000;
constexpr int kPictures = 14;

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

/// Temporaries of files ending in `kind` in the folder.
int temporaries(const fs::path& dir, const std::string& kind) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.' && name.find(kind + ".tmp-") != std::string::npos) ++n;
    }
    return n;
}

struct Figures {
    int torn = 0, lost = 0, stale = 0;
};

/// Reported sets missing from the store after the writer was killed.
void preferences(const fs::path& dir, int killAt, Figures& f) {
    const std::string path = engine::Prefs::pathIn(dir.string());
    const int last = runAndKill(killAt, [&](int fd) {
        auto prefs = engine::Prefs::open(path);
        for (int i = 0; i < kKeys; ++i) {
            prefs->setInt("key." + std::to_string(i), i);
            report(fd, i);
        }
    });
    auto prefs = engine::Prefs::open(path);
    for (int i = 0; i <= last; ++i)
        if (prefs->getInt("key." + std::to_string(i), -1) != i) ++f.lost;
}

/// Saves of new levels: afterwards the file is the first one plus whole records, at least as
/// many as were reported, and nothing after the last ';'.
void saves(const fs::path& dir, int killAt, const std::string& base, const std::string& record,
           Figures& f) {
    const std::string path = (dir / "LevelsData.json").string();
    engine::Resources::writeAtomic(path, base);
    const int last = runAndKill(killAt, [&](int fd) {
        for (int i = 0; i < 1000; ++i) {
            LevelFileWriter::append(path, record);
            report(fd, i);
        }
    });
    const std::string after = bytesOf(path);
    const std::string one = record + ";\n";
    bool whole =
        after.compare(0, base.size(), base) == 0 && (after.size() - base.size()) % one.size() == 0;
    for (size_t at = base.size(); whole && at < after.size(); at += one.size())
        whole = after.compare(at, one.size(), one) == 0;
    if (!whole)
        ++f.torn;
    else if (static_cast<int>((after.size() - base.size()) / one.size()) < last + 1)
        ++f.lost;
    if (fs::exists(path + ".torn-1")) ++f.torn;
    LevelFileWriter::append(path, record);
    f.stale += temporaries(dir, ".json");
}

/// Overwrites of one level, back and forth between two versions: the file is one of them.
void overwrites(const fs::path& dir, int killAt, const std::string (&versions)[2],
                const std::string& records, Figures& f) {
    const std::string path = (dir / "LevelsData.json").string();
    engine::Resources::writeAtomic(path, records + versions[0] + ";\n");
    const LevelPieces pieces = LevelFile::split(bytesOf(path));
    const size_t index = LevelFile::recordCount(pieces) - 1;
    const LevelFileWriter::Pick pick = [index](const LevelPieces&) { return index; };
    runAndKill(killAt, [&](int fd) {
        for (int i = 1; i < 1000; ++i) {
            LevelFileWriter::rewrite(path, pick, versions[i % 2]);
            report(fd, i);
        }
    });
    const std::string after = bytesOf(path);
    if (after != records + versions[0] + ";\n" && after != records + versions[1] + ";\n") ++f.torn;
    LevelFileWriter::rewrite(path, pick, versions[0]);
    f.stale += temporaries(dir, ".json");
}

/// Pictures of levels 1 to kPictures written over and over: each one is whole afterwards, and
/// writing any one picture clears the temporaries of all.
void pictures(const fs::path& dir, int killAt, std::mt19937& random, Figures& f) {
    const fs::path folder = dir / "Screenshots";
    fs::create_directories(folder);
    auto bytesFor = [](int version) {
        return std::vector<uint8_t>(40000 + version * 1000, static_cast<uint8_t>(version));
    };
    const int first = std::uniform_int_distribution<int>(0, kPictures - 1)(random);
    runAndKill(killAt, [&](int fd) {
        for (int i = 0; i < 1000; ++i) {
            const int n = 1 + (first + i) % kPictures;
            engine::Resources::writeBytes((folder / (std::to_string(n) + ".png")).string(),
                                          bytesFor(i % 7));
            report(fd, i);
        }
    });
    for (int n = 1; n <= kPictures; ++n) {
        const fs::path path = folder / (std::to_string(n) + ".png");
        if (!fs::exists(path)) continue;
        const std::string b = bytesOf(path);
        bool whole = !b.empty() && b.size() == bytesFor(static_cast<uint8_t>(b[0])).size();
        for (char c : b) whole = whole && c == b[0];
        if (!whole) ++f.torn;
    }
    const int next = std::uniform_int_distribution<int>(1, kPictures)(random);
    engine::Resources::writeBytes((folder / (std::to_string(next) + ".png")).string(), bytesFor(0));
    f.stale += temporaries(folder, ".png");
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
    std::mt19937 random(std::random_device{}());
    const fs::path root =
        fs::temp_directory_path() / ("tickshot-crash-" + std::to_string(getpid()));
    // The shipped level file; its largest record is what each save appends, and two versions
    // of it are what each overwrite puts in place of its last record.
    const std::string shipped =
        bytesOf(fs::path(TICKSHOT_SOURCE_DIR) / "Assets/_Zendrival/Resources/LevelsData.json");
    const LevelPieces pieces = LevelFile::split(shipped);
    std::string largest, records;
    for (size_t i = 0; i < LevelFile::recordCount(pieces); ++i) {
        const std::string_view piece = LevelFile::trim(pieces[i]);
        if (piece.size() > largest.size()) largest = piece;
        if (i + 1 < LevelFile::recordCount(pieces)) (records += piece) += ";\n";
    }
    LevelData changed = LevelFile::readRecord(largest);
    changed.getStarTime += 1.0f;
    const std::string versions[2] = {largest, LevelFile::writeRecord(changed)};

    Figures prefs, save, overwrite, picture;
    for (int round = 0; round < rounds; ++round) {
        const fs::path dir = root / std::to_string(round);
        fs::create_directories(dir);
        preferences(dir, std::uniform_int_distribution<int>(0, kKeys * 8 / 10)(random), prefs);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const int killAt = std::uniform_int_distribution<int>(0, 20)(random);
        saves(dir, killAt, records, largest, save);
        overwrites(dir, std::uniform_int_distribution<int>(1, 20)(random), versions, records,
                   overwrite);
        pictures(dir, std::uniform_int_distribution<int>(0, 30)(random), random, picture);
        fs::remove_all(dir);
    }
    fs::remove_all(root);
    std::printf(
        "%d rounds: preferences %d lost writes; saves %d torn, %d lost, %d stale temporaries; "
        "overwrites %d torn, %d stale temporaries; pictures %d torn, %d stale temporaries\n",
        rounds, prefs.lost, save.torn, save.lost, save.stale, overwrite.torn, overwrite.stale,
        picture.torn, picture.stale);
    const int faults = prefs.lost + save.torn + save.lost + save.stale + overwrite.torn +
                       overwrite.stale + picture.torn + picture.stale;
    return faults == 0 ? 0 : 1;
}
